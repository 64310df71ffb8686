// The register's promise on the PostgreSQL test server (the table is in register-promise.h).
// Each bench's register is a schema of its own on the server; the bench's clock starts at the
// server's, as a bench's clock should be.
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/scenario/register-promise.h"

namespace vtr::test::promise {
namespace {

std::string FixtureUrl() {
    const char* file = std::getenv("VTR_PG_URL_FILE");
    std::ifstream in(file ? file : "");
    std::string line;
    std::getline(in, line);
    return line;
}

// A connection of the test's own (another bench, or the administrator).
struct Connection {
    explicit Connection(const std::string& url) : conn(PQconnectdb(url.c_str())) {
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    ~Connection() { PQfinish(conn); }
    void Run(const std::string& sql) {
        PGresult* r = PQexec(conn, sql.c_str());
        const ExecStatusType s = PQresultStatus(r);
        EXPECT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
            << sql << ": " << PQerrorMessage(conn);
        PQclear(r);
    }
    PGconn* conn;
};

// Another bench mid-transaction, holding both tables of the register.
struct ServerLock {
    explicit ServerLock(const std::string& url) : c(url) {
        c.Run("BEGIN");
        c.Run("LOCK TABLE claims, records IN ACCESS EXCLUSIVE MODE");
    }
    ~ServerLock() { c.Run("ROLLBACK"); }
    Connection c;
};

const Backend& Postgres() {
    static int made = 0;
    static const Backend backend{
        "PostgreSQL",
        [] {
            const std::string base = FixtureUrl();
            EXPECT_FALSE(base.empty()) << "no PostgreSQL test server: $VTR_PG_URL_FILE unset";
            const std::string schema =
                "promise_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
            Connection(base).Run("CREATE SCHEMA " + schema);
            return frame::RegisterSetting{frame::RegisterSetting::Kind::kPostgres,
                                          base + "&options=-csearch_path%3D" + schema};
        },
        [](const frame::RegisterSetting& at, platform::Files&) -> std::shared_ptr<void> {
            return std::make_shared<ServerLock>(at.target);
        },
        [](const frame::RegisterSetting& at, platform::Files&, int64_t ms) {
            Connection(at.target).Run("UPDATE claims SET time_ms = time_ms - " +
                                      std::to_string(ms));
        },
        true};
    return backend;
}

TEST(RegisterPromisePg, EveryWayARunEnds) {
    RunTable(Postgres());
}
TEST(RegisterPromisePg, ARunKilledAfterB) {
    RunKilledAfterB(Postgres());
}
TEST(RegisterPromisePg, ARegisterBusyAtTheCheck) {
    RunBusyAtTheCheck(Postgres());
}
TEST(RegisterPromisePg, ARegisterBusyAtTheCheckForced) {
    RunBusyAtTheCheckForced(Postgres());
}
TEST(RegisterPromisePg, ARegisterBusyAtTheRecord) {
    RunBusyAtTheRecord(Postgres());
}
TEST(RegisterPromisePg, ARadioWithNoSerial) {
    RunNoSerial(Postgres());
}
TEST(RegisterPromisePg, ARestore) {
    RunRestore(Postgres());
}
TEST(RegisterPromisePg, AReprogram) {
    RunReprogram(Postgres());
}
TEST(RegisterPromisePg, BenchClocksOff) {
    RunClocksOff(Postgres());
}

}  // namespace
}  // namespace vtr::test::promise
