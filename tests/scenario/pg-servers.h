#pragma once
// The PostgreSQL servers of the scenario tests: the test run's own (the pg fixture, its URL in
// the file $VTR_PG_URL_FILE), a connection of the test's own to change what is on it, and a
// server of one test's own that it may stop and start again without halting any other test.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/site-settings.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {

inline frame::RegisterSetting Postgres(const std::string& url) {
    return {frame::RegisterSetting::Kind::kPostgres, url};
}

// The bench's virtual clock set to the test server's (it runs on this machine), or `behind`
// seconds behind it: a bench whose clock is off the server's is told so at start-up.
inline void AtServerTime(FleetFixture& b, double behind = 0) {
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    b.s.clock.Advance(static_cast<double>(now - b.s.clock.UtcMillis()) / 1000 - behind);
}

inline std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The URL of the test run's server, as pg_server_start left it.
inline std::string FixtureUrl() {
    const char* file = std::getenv("VTR_PG_URL_FILE");
    return file ? FirstLine(file) : "";
}

// A file the fixture wrote beside the URL of its server ("" when there is none).
inline std::string BesideFixture(const std::string& name) {
    const char* file = std::getenv("VTR_PG_URL_FILE");
    return file ? FirstLine((std::filesystem::path(file).parent_path() / name).string()) : "";
}

// One statement on a connection of the test's own; false (with the reason) when it failed.
inline testing::AssertionResult Exec(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string why = ok ? "" : PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (ok) return testing::AssertionSuccess();
    return testing::AssertionFailure() << sql << ": " << why;
}

// A server of the test's own: scripts/pg-test-server.sh starts it and removes it at the end;
// in between pg_ctl stops it and starts it again on the same data and socket, as the script
// does.
class OwnServer {
  public:
    OwnServer() {
        char tmpl[] = "/tmp/vtr-pgown.XXXXXX";
        state_ = ::mkdtemp(tmpl);
        started_ = Shell("bash " VTR_PG_SCRIPT " start " + state_ + " >/dev/null");
        url_ = FirstLine(state_ + "/url");
        root_ = FirstLine(state_ + "/root");
    }
    ~OwnServer() {
        Shell("bash " VTR_PG_SCRIPT " stop " + state_ + " >/dev/null");
        std::filesystem::remove_all(state_);
    }
    bool Started() const { return started_ && !url_.empty() && !root_.empty(); }
    const std::string& Url() const { return url_; }
    bool Stop() { return Ctl("-m fast -w stop"); }
    bool Start() {
        return Ctl("-l '" + root_ + "/server.log' -w -t 30 -o \"-k " + root_ +
                   " -c listen_addresses='' -c fsync=off\" start");
    }

  private:
    static bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }
    bool Ctl(const std::string& args) const {
        const std::string owner = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        return Shell(
            "bindir=\"${PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin | sort -V | "
            "tail -n 1)}\"; " +
            owner + "\"$bindir/pg_ctl\" -D '" + root_ + "/data' " + args + " >/dev/null 2>&1");
    }
    std::string state_, url_, root_;
    bool started_ = false;
};

}  // namespace vtr::test
