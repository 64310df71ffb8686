// The SQLite register: the shared backend cases, and what only a file can do wrong (a newer
// schema, a file that is no database, a lock held by another program).
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <thread>

#include "register/schema.h"
#include "register/store-contract.h"
#include "register/uuid.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

// A radio's serial as six decimal digits.
std::string Serial6(int n) {
    std::string s = std::to_string(n);
    return std::string(6 - s.size(), '0') + s;
}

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
    // The error of a statement, "" when it ran.
    std::string Refusal(const char* text) {
        char* error = nullptr;
        const bool ok = sqlite3_exec(db_, text, nullptr, nullptr, &error) == SQLITE_OK;
        std::string why = ok ? "" : error ? error : "refused";
        sqlite3_free(error);
        return why;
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
    std::string Refusal(const std::string& sql) override {
        return RawDb(File()).Refusal(sql.c_str());
    }
    std::string File() const { return dir_.Path() + "/register.db"; }

  private:
    // Declare a register before the stores opened from it, as the tests here do: the connections
    // then close before the directory object is destroyed.
    test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
                         testing::Values(StoreBackend{
                             "Sqlite", [] { return std::make_unique<SqliteRegister>(); },
                             "INTEGER PRIMARY KEY"}),
                         [](const auto& info) { return info.param.name; });

// The fresh uuid matters: a uuid written twice is one record, and the lock test below counts two.
Record Some() {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = 1;
    r.operation = "read";
    return r;
}

// Why the file was refused: the whole text, then the kind and the few words for the screens.
struct Refusal {
    std::string text;
    StoreError::Kind kind = StoreError::Kind::kFailed;
    std::string reason;
};
Refusal RefusalOf(const std::string& file) {
    try {
        OpenSqlite(file);
    } catch (const StoreError& e) {
        return {e.what(), e.kind(), e.reason()};
    }
    return {"opened", StoreError::Kind::kFailed, ""};
}

TEST(SqliteStore, SchemaVersionedInWalMode) {
    SqliteRegister reg;
    reg.Open()->Write(Some());
    RawDb raw(reg.File());
    EXPECT_EQ(raw.One("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.One("SELECT group_concat(version) FROM schema_version"),
              std::to_string(sql::kSchemaVersion));
    reg.Open();  // opening again adds no second version row
    EXPECT_EQ(raw.One("SELECT count(*) FROM schema_version"), "1");
    EXPECT_EQ(raw.One("SELECT count(*) FROM records"), "1");
}

TEST(SqliteStore, NewerSchemaAndFilesThatAreNoRegisterAreRefusedByName) {
    SqliteRegister newer;
    newer.Open();
    RawDb(newer.File()).Exec("UPDATE schema_version SET version = 5");
    Refusal refusal = RefusalOf(newer.File());
    EXPECT_NE(refusal.text.find(newer.File()), std::string::npos) << refusal.text;
    EXPECT_NE(refusal.text.find("newer"), std::string::npos) << refusal.text;
    EXPECT_EQ(refusal.kind, StoreError::Kind::kFailed);
    EXPECT_EQ(refusal.reason, "schema newer than program");
    EXPECT_EQ(RawDb(newer.File()).One("SELECT version FROM schema_version"), "5");  // untouched

    test::TempDir dir;
    std::string garbage = dir.Path() + "/register.db";
    std::string bytes(8192, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 13);
    std::ofstream(garbage, std::ios::binary) << bytes;
    refusal = RefusalOf(garbage);
    EXPECT_EQ(refusal.text.rfind(garbage + ": ", 0), 0u) << refusal.text;
    EXPECT_EQ(refusal.kind, StoreError::Kind::kFailed);
    EXPECT_EQ(refusal.reason, "file damaged");

    std::string nowhere = dir.Path() + "/no-such-dir/register.db";
    refusal = RefusalOf(nowhere);
    EXPECT_EQ(refusal.text.rfind(nowhere + ": ", 0), 0u) << refusal.text;
    EXPECT_EQ(refusal.kind, StoreError::Kind::kUnreachable);
    EXPECT_EQ(refusal.reason, "file cannot be opened");
}

TEST(SqliteStore, WaitsForAnotherProgramsWriteAndGivesUpAfterTheTimeOut) {
    SqliteRegister reg;
    auto store = reg.Open();
    // Another program holding the write lock from the moment `locked` is counted down until
    // `release` is.
    auto hold = [&reg](std::latch& locked, std::latch& release) {
        return std::thread([&reg, &locked, &release] {
            RawDb other(reg.File());
            other.Exec("BEGIN IMMEDIATE");
            locked.count_down();
            release.wait();
            other.Exec("COMMIT");
        });
    };
    {
        std::latch locked(1), release(1);
        std::thread held = hold(locked, release);
        locked.wait();
        std::thread later([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            release.count_down();
        });
        EXPECT_NO_THROW(store->Write(Some()));  // waits for the other's commit
        later.join();
        held.join();
    }
    {
        // Held until the write has given up.
        std::latch locked(1), release(1);
        std::thread held = hold(locked, release);
        locked.wait();
        const auto start = std::chrono::steady_clock::now();
        try {
            store->Write(Some());
            ADD_FAILURE() << "written through a lock";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(reg.File() + ": ", 0), 0u) << e.what();
            EXPECT_EQ(e.kind(), StoreError::Kind::kBusy);
            EXPECT_EQ(e.reason(), "locked by another program");
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        release.count_down();
        held.join();
        EXPECT_GE(waited, std::chrono::milliseconds(1500));
    }
    EXPECT_EQ(store->Newest(10).size(), 1u);
    store->Write(Some());  // the store is still usable after the lock is gone
    EXPECT_EQ(store->Newest(10).size(), 2u);
}

TEST(SqliteStore, ClaimsInARegisterOf100000Records) {
    // 20,000 radios, five runs each (a read, then four programming runs, one in nine unanswered),
    // radio k (its serial k in six digits) on ident k+1 of NETA/100, since its first programming
    // run at time 20,000+k. How long a claim takes is printed, not judged.
    SqliteRegister reg;
    reg.Open();
    RawDb(reg.File())
        .Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)"
            " INSERT INTO records (uuid, time_ms, bench, program, version, port, device,"
            " operation, serial, radio_version, prefix, ident, network_name, fleet_file,"
            " fleet_sha256, network_file, network_sha256, payloads, backup, verify, result,"
            " shown)"
            " SELECT printf('%08d-0000-4000-8000-000000000000', i), i, 'bench1', 'portprog',"
            " '1.0', 'COM1', '/dev/ttyUSB0', CASE WHEN i < 20000 THEN 'read' ELSE 'program' END,"
            " printf('%06d', i % 20000), '', 100, i % 20000 + 1, 'NETA', '', '', '', '', 'B0123', "
            "'',"
            " '', CASE WHEN i / 20000 = 3 AND i % 3 = 0 THEN 'no-reply' ELSE 'ok' END, '' FROM n");
    auto store = reg.Open();
    ASSERT_EQ(store->Newest(1).size(), 1u);
    EXPECT_EQ(store->HolderOf("NETA", 100, 12346), (Held("012345", 32345)));

    using Clock = std::chrono::steady_clock;
    constexpr int kTimes = 200;
    auto microseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / kTimes;
    };
    ClaimRequest q{"", "NETA", 100, 0, "999999", "bench2", 1'700'000'000'000};
    auto start = Clock::now();
    for (int i = 0; i < kTimes; ++i) {
        q.claimId = NewUuid();
        q.ident = 1 + i * 97;
        const ClaimAnswer a = store->Claim(q);
        ASSERT_FALSE(a.claimed);
        ASSERT_TRUE(a.holder.has_value());
        EXPECT_EQ(a.holder->serial, Serial6(q.ident - 1));
    }
    const double refused = microseconds(Clock::now() - start);
    start = Clock::now();
    for (int i = 0; i < kTimes; ++i) {
        q.claimId = NewUuid();
        q.ident = 20001 + i;
        ASSERT_TRUE(store->Claim(q).claimed);
    }
    const double claimed = microseconds(Clock::now() - start);
    start = Clock::now();
    for (int i = 0; i < kTimes; ++i) {
        q.claimId = NewUuid();
        q.ident = 1 + i * 97;
        q.serial = Serial6(i * 97);  // the holder itself
        ASSERT_TRUE(store->Claim(q).claimed);
    }
    const double own = microseconds(Clock::now() - start);
    // From 19,990: ten held, two hundred claimed by others, then the first free one.
    start = Clock::now();
    EXPECT_EQ(store->NextFreeIdent("NETA", 100, 19990, "S-other", NewUuid(), q.nowMs),
              (FreeIdent{20201, 211}));
    const double search = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf(
        "claims in a register of 100,000 records: refused (held) %.0f us, claimed %.0f us, "
        "claimed by the holder %.0f us, each; NextFreeIdent over 212 idents %.1f ms\n",
        refused, claimed, own, search);
}

}  // namespace
}  // namespace vtr::reg
