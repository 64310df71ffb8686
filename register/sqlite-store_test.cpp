// The SQLite register: the shared backend cases, and what only a file can do wrong (a newer
// schema, a file that is no database, a lock held by another program).
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "register/store-contract.h"
#include "register/uuid.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

// The file opened beside the store, as another program (or a person with sqlite3) would.
class RawDb {
  public:
    explicit RawDb(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close(db_); }
    void Exec(const char* text) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, text, nullptr, nullptr, &error), SQLITE_OK)
            << text << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    std::string One(const char* text) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, text, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

class SqliteRegister : public TestRegister {
  public:
    std::unique_ptr<Store> Open() override { return OpenSqlite(File()); }
    void Execute(const std::string& sql) override { RawDb(File()).Exec(sql.c_str()); }
    std::string Query(const std::string& sql) override { return RawDb(File()).One(sql.c_str()); }
    std::string File() const { return dir_.Path() + "/register.db"; }

  private:
    test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
                         testing::Values(StoreBackend{
                             "Sqlite", [] { return std::make_unique<SqliteRegister>(); }}),
                         [](const auto& info) { return info.param.name; });

Record Some() {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = 1;
    r.operation = "read";
    return r;
}

std::string RefusalOf(const std::string& file) {
    try {
        OpenSqlite(file);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "opened";
}

TEST(SqliteStore, SchemaVersionedInWalMode) {
    SqliteRegister reg;
    reg.Open()->Write(Some());
    RawDb raw(reg.File());
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.One("SELECT group_concat(version) FROM schema_version"), "2");
    reg.Open();  // opening again adds no second version row
    EXPECT_EQ(raw.One("SELECT count(*) FROM schema_version"), "1");
    EXPECT_EQ(raw.One("SELECT count(*) FROM records"), "1");
}

TEST(SqliteStore, NewerSchemaAndFilesThatAreNoRegisterAreRefusedByName) {
    SqliteRegister newer;
    newer.Open();
    RawDb(newer.File()).Exec("UPDATE schema_version SET version = 3");
    std::string refusal = RefusalOf(newer.File());
    EXPECT_NE(refusal.find(newer.File()), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("newer"), std::string::npos) << refusal;
    EXPECT_EQ(RawDb(newer.File()).One("SELECT version FROM schema_version"), "3");  // untouched

    test::TempDir dir;
    std::string garbage = dir.Path() + "/register.db";
    std::string bytes(8192, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 13);
    std::ofstream(garbage, std::ios::binary) << bytes;
    refusal = RefusalOf(garbage);
    EXPECT_EQ(refusal.rfind(garbage + ": ", 0), 0u) << refusal;

    std::string nowhere = dir.Path() + "/no-such-dir/register.db";
    refusal = RefusalOf(nowhere);
    EXPECT_EQ(refusal.rfind(nowhere + ": ", 0), 0u) << refusal;
}

TEST(SqliteStore, WaitsForAnotherProgramsWriteAndGivesUpAfterTheTimeOut) {
    SqliteRegister reg;
    auto store = reg.Open();
    auto hold = [&](std::chrono::milliseconds howLong) {
        return std::thread([&reg, howLong] {
            RawDb other(reg.File());
            other.Exec("BEGIN IMMEDIATE");
            std::this_thread::sleep_for(howLong);
            other.Exec("COMMIT");
        });
    };
    auto held = hold(std::chrono::milliseconds(300));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NO_THROW(store->Write(Some()));  // waits for the other's commit
    held.join();

    held = hold(std::chrono::milliseconds(3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = std::chrono::steady_clock::now();
    try {
        store->Write(Some());
        ADD_FAILURE() << "written through a lock";
    } catch (const StoreError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(reg.File() + ": ", 0), 0u) << e.what();
    }
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1500));
    held.join();
    EXPECT_EQ(store->Newest(10).size(), 1u);
    store->Write(Some());  // the store is still usable after the lock is gone
    EXPECT_EQ(store->Newest(10).size(), 2u);
}

}  // namespace
}  // namespace vtr::reg
