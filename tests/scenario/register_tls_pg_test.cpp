// The PostgreSQL register over TCP with TLS, on the test run's server (the pg fixture): its TLS
// port on 127.0.0.1 with a certificate made for this run, the authority that signed it, an
// unrelated authority, and a second server of the same data without TLS, all in the files beside
// $VTR_PG_URL_FILE. A run over verify-full is recorded on a TLS connection; a certificate the
// bench cannot trust, a server name the certificate does not hold and a server without TLS where
// the URL demands it each stop the register at start-up with one mistake naming the server, and
// the record waits in the spool as for a server that is down.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "register/json-line.h"
#include "register/spool.h"
#include "register/store.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/pg-servers.h"

namespace vtr::test {
namespace {

std::string StatePath(const std::string& name) {
    const char* file = std::getenv("VTR_PG_URL_FILE");
    return (std::filesystem::path(file ? file : "").parent_path() / name).string();
}

// The first column of the first row of one statement on a connection of the test's own (the
// fixture's Unix socket); a failure fails the test.
std::string Query(const std::string& sql) {
    PGconn* conn = PQconnectdb(BesideFixture("url").c_str());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    EXPECT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(conn);
    std::string v = s == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    PQfinish(conn);
    return v;
}

TEST(RegisterTls, AVerifiedRunIsRecordedOverTls) {
    const std::string tls = BesideFixture("tls-url");
    ASSERT_FALSE(tls.empty()) << "no TLS URL beside $VTR_PG_URL_FILE (run through ctest)";
    const std::string schema = "tls_run" + std::to_string(::getpid());
    Query("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    Query("CREATE SCHEMA " + schema);
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.site.registerAt =
        Postgres(tls + "&options=-csearch_path%3D" + schema + "&application_name=" + schema);
    AtServerTime(b);
    // The program's own connection, seen from the server while the radio takes its blocks.
    std::string seen;
    b.radio.onChange = [&](const radio::RadioState&) {
        if (seen.empty())
            seen = Query(
                "SELECT string_agg(s.ssl::text || ' ' || coalesce(s.version, '') || ' ' || "
                "host(a.client_addr), ',') FROM pg_stat_ssl s JOIN pg_stat_activity a USING (pid) "
                "WHERE a.application_name = '" +
                schema + "'");
    };
    b.s.Run(kToBoxes + "PY");
    EXPECT_EQ(b.Letters(), "RABDA");
    EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    // One connection, with TLS, from 127.0.0.1.
    EXPECT_TRUE(seen.starts_with("true TLS")) << seen;
    EXPECT_TRUE(seen.ends_with(" 127.0.0.1")) << seen;
    EXPECT_EQ(seen.find(','), std::string::npos) << seen;
    EXPECT_EQ(Query("SELECT count(*) || ' ' || min(serial) || ' ' || min(ident) || ' ' || "
                    "min(result) FROM " +
                    schema + ".records"),
              "1 123456 1234 ok");
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    Query("DROP SCHEMA " + schema + " CASCADE");
}

TEST(RegisterTls, ATlsFaultStopsTheRegisterAtStartUpAndTheRecordSpools) {
    const std::string port = BesideFixture("tcp-port"), plain = BesideFixture("plain-port");
    const std::string password = BesideFixture("password");
    ASSERT_FALSE(port.empty() || plain.empty() || password.empty())
        << "no TLS server beside $VTR_PG_URL_FILE (run through ctest)";
    const std::string ca = StatePath("ca.crt"), wrongCa = StatePath("wrong-ca.crt");
    struct Case {
        const char* what;
        std::string url;
        std::string good;  // the same URL without its fault, which the server takes
        std::string server;
        std::string reason;
    };
    const std::string user = "postgresql://vtr_test:" + password + "@";
    const std::vector<Case> cases = {
        {"a certificate of an authority the bench does not trust",
         user + "localhost:" + port + "/vtr_test?sslmode=verify-full&sslrootcert=" + wrongCa,
         user + "localhost:" + port + "/vtr_test?sslmode=verify-full&sslrootcert=" + ca,
         "localhost:" + port, "TLS: certificate not trusted"},
        {"a server name the certificate does not hold",
         user + "localhost.invalid:" + port +
             "/vtr_test?hostaddr=127.0.0.1&sslmode=verify-full&sslrootcert=" + ca,
         user + "localhost:" + port + "/vtr_test?hostaddr=127.0.0.1&sslmode=verify-full&" +
             "sslrootcert=" + ca,
         "localhost.invalid:" + port, "TLS: name not in certificate"},
        {"TLS demanded of a server without it",
         "host=127.0.0.1 port=" + plain + " dbname=vtr_test user=vtr_test password=" + password +
             " sslmode=require",
         "host=127.0.0.1 port=" + plain + " dbname=vtr_test user=vtr_test password=" + password +
             " sslmode=disable",
         "127.0.0.1:" + plain, "TLS: server has no TLS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only TLS is in the way: the server takes the same URL without the fault.
        try {
            reg::OpenPostgres(c.good)->Where();
        } catch (const reg::StoreError& e) {
            ADD_FAILURE() << "the URL without its fault: " << e.what();
        }
        FleetFixture b(false);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = Postgres(c.url);
        AtServerTime(b);
        // The mistake at start-up; the ident cannot be checked: programmed anyway; the run is
        // told its record was not written; program another: No.
        b.s.Run("{ESC}" + kToBoxes + "PY" + "Y" + "{ESC}" + "N" + "N");
        EXPECT_EQ(b.Letters(), "RABDA");
        EXPECT_TRUE(b.s.Seen(23, 2, "Register not reachable - ident 5/1234 not checked"))
            << b.s.Dump();
        // One mistake at start-up, in the few words row 24 holds.
        std::vector<std::string> mistakes;
        for (const auto& frame : b.s.recorder.frames)
            if (frame[23].rfind("MISTAKE", 0) == 0 &&
                (mistakes.empty() || mistakes.back() != frame[23]))
                mistakes.push_back(frame[23]);
        ASSERT_FALSE(mistakes.empty()) << b.s.Dump();
        EXPECT_EQ(
            mistakes[0].rfind("MISTAKE -  Register not ready - " + c.reason + " - press <ESC>", 0),
            0u)
            << mistakes[0];
        EXPECT_EQ(mistakes.back().rfind("MISTAKE -  Register not written - " + c.reason, 0), 0u)
            << mistakes.back();
        // Its whole text, for the trace and standard error: one line naming the server.
        const std::string full = b.s.registry->ProblemInFull();
        EXPECT_EQ(full.rfind("PostgreSQL database vtr_test on " + c.server +
                                 " as vtr_test: cannot connect: " + c.reason + " (",
                             0),
                  0u)
            << full;
        EXPECT_EQ(full.find('\n'), std::string::npos) << full;
        // The record waits in the spool as for a server that is down.
        ASSERT_TRUE(b.s.HasFile(reg::kSpoolFile));
        const std::string spool = b.s.ReadFile(reg::kSpoolFile);
        std::istringstream lines(spool);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const std::optional<reg::Record> spooled = reg::FromJsonLine(line);
        ASSERT_TRUE(spooled) << line;
        EXPECT_EQ(spooled->ident, 1234);
        EXPECT_EQ(spooled->result, "ok");
        EXPECT_FALSE(std::getline(lines, line)) << spool;
        // The password nowhere: screens, the texts told, what is handed back at exit, files.
        const std::string atExit = b.s.CloseRegistry();
        EXPECT_EQ(atExit, "");
        for (const auto& frame : b.s.recorder.frames)
            for (const std::string& row : frame) ASSERT_EQ(row.find(password), std::string::npos);
        EXPECT_EQ(full.find(password), std::string::npos) << full;
        for (const std::string& name : b.s.dir.Names())
            EXPECT_EQ(b.s.ReadFile(name).find(password), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace vtr::test
