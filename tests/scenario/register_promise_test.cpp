// The register's promise on an SQLite file (the table is in register-promise.h).
#include <sqlite3.h>

#include "tests/scenario/register-promise.h"

namespace vtr::test::promise {
namespace {

// A second program on the file, holding its write lock.
struct FileLock {
    explicit FileLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
        // statement, and the register would not find the file busy.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~FileLock() {
        // The transaction wrote nothing, so this only gives the lock back for the rest of the
        // test.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
};

// Built at the first call and shared by the tests below, so it holds no state of a single run;
// each callback gets the run's own files.
const Backend& Sqlite() {
    static const Backend backend{
        "SQLite",
        [] {
            // The same name must stand in the two callbacks below, which find the file through
            // PathOf.
            return frame::RegisterSetting{frame::RegisterSetting::Kind::kSqlite, "register.db"};
        },
        [](const frame::RegisterSetting&, platform::Files& files) -> std::shared_ptr<void> {
            return std::make_shared<FileLock>(files.PathOf("register.db"));
        },
        [](const frame::RegisterSetting&, platform::Files& files, int64_t ms) {
            sqlite3* db = nullptr;
            sqlite3_open(files.PathOf("register.db").c_str(), &db);
            // Ages every claim without waiting: with ms = 60000, a claim made at 100000 reads
            // 40000.
            const std::string sql = "UPDATE claims SET time_ms = time_ms - " + std::to_string(ms);
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }};
    return backend;
}

TEST(RegisterPromise, EveryWayARunEnds) {
    RunTable(Sqlite());
}
TEST(RegisterPromise, ARunKilledAfterB) {
    RunKilledAfterB(Sqlite());
}
TEST(RegisterPromise, ARegisterBusyAtTheCheck) {
    RunBusyAtTheCheck(Sqlite());
}
TEST(RegisterPromise, ARegisterBusyAtTheCheckForced) {
    RunBusyAtTheCheckForced(Sqlite());
}
TEST(RegisterPromise, ARegisterBusyAtTheRecord) {
    RunBusyAtTheRecord(Sqlite());
}
TEST(RegisterPromise, ARadioWithNoSerial) {
    RunNoSerial(Sqlite());
}
TEST(RegisterPromise, ARestore) {
    RunRestore(Sqlite());
}
TEST(RegisterPromise, AReprogram) {
    RunReprogram(Sqlite());
}
TEST(RegisterPromise, BenchClocksOff) {
    RunClocksOff(Sqlite());
}

}  // namespace
}  // namespace vtr::test::promise
