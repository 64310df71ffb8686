// A command-line batch (--program --count) with its register on a PostgreSQL server whose
// connection drops between radios: the backend ended from another connection (as an
// administrator or a server restart does), and the server stopped for a while and started again
// (a server of the test's own). The batch reaches the server again before the next radio, the
// records written meanwhile wait in the spool and reach the server in the same run, and no ident
// the register could not check is taken as free.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli-run.h"
#include "register/spool.h"
#include "register/store.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/pg-servers.h"

namespace vtr::test {
namespace {

// Standard output of the batch; after each whole line (a radio's result) its action runs, before
// the batch goes on to the next radio.
class AfterEachLine : public std::streambuf {
  public:
    explicit AfterEachLine(std::map<int, std::function<void()>> after) : after_(std::move(after)) {}
    const std::string& Text() const { return text_; }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        text_ += traits_type::to_char_type(c);
        if (c == '\n') {
            auto it = after_.find(++lines_);
            if (it != after_.end()) it->second();
        }
        return c;
    }

  private:
    std::map<int, std::function<void()>> after_;
    std::string text_;
    int lines_ = 0;
};

struct Batch : FleetFixture {
    explicit Batch(const std::string& url) : FleetFixture(false) {
        WriteFleet(SampleFleet());
        s.site.registerAt = {frame::RegisterSetting::Kind::kPostgres, url};
        // The bench's clock at the server's (it runs on this machine).
        using namespace std::chrono;
        const int64_t now =
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        s.clock.Advance(static_cast<double>(now - s.clock.UtcMillis()) / 1000);
    }
    // `--program --count N --yes`, the actions run after the result lines they are keyed by.
    ModeRun Run(int radios, std::map<int, std::function<void()>> after) {
        AfterEachLine lines(std::move(after));
        std::ostream out(&lines);
        std::istringstream in;
        ModeRun run = RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(),
                                   {"--program", "--network", "TEST", "--fleet", "CUST1", "--count",
                                    std::to_string(radios), "--yes"},
                                   in, out);
        run.out = lines.Text();
        return run;
    }
    // The files of records still waiting (register.spool and what a replay moved aside).
    std::vector<std::string> SpoolFiles() const {
        std::vector<std::string> out;
        for (const std::string& name : s.dir.Names())
            if (name.rfind(reg::kSpoolFile, 0) == 0 || name == reg::kRejectedFile)
                out.push_back(name);
        return out;
    }
};

// A run of another radio (serial 999999) that put ident 5/`ident` into it: the batch must pass
// over that ident, which it can only know from the server.
reg::Record HeldByAnother(int ident) {
    reg::Record r;
    r.uuid = "00000000-0000-4000-8000-" + std::to_string(100000000000 + ident);
    r.timeMs = 1000;
    r.bench = "bench-9";
    r.program = "portprog";
    r.operation = "program";
    r.serial = "999999";
    r.prefix = 5;
    r.ident = ident;
    r.networkName = "TEST    ";
    r.payloads = "B0123";
    r.bSent = true;
    r.result = "ok";
    return r;
}

// The radios' result lines: ident, serial, result, seconds.
std::vector<std::vector<std::string>> ResultLines(const std::string& out) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("5/", 0) != 0) continue;
        std::istringstream fields(line);
        lines.emplace_back();
        for (std::string f; std::getline(fields, f, '\t');) lines.back().push_back(f);
    }
    return lines;
}

// The idents of the radios' result lines that say "ok".
std::vector<int> ProgrammedIdents(const std::string& out) {
    std::vector<int> idents;
    for (const auto& fields : ResultLines(out))
        if (fields.size() == 4 && fields[2] == "ok")
            idents.push_back(std::stoi(fields[0].substr(2)));
    return idents;
}

// What the register holds of the batch's radio (serial 123456): the idents of its records in the
// register's order, and whether any UUID is there twice.
struct OnServer {
    std::vector<int> idents;
    std::vector<std::string> results;
    bool uuidTwice = false;
};
OnServer OnTheServer(const std::string& url) {
    OnServer on;
    std::set<std::string> uuids;
    std::vector<reg::Record> records = reg::OpenPostgres(url)->Newest(1000);
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        on.uuidTwice |= !uuids.insert(r->uuid).second;
        if (r->serial != "123456") continue;
        on.idents.push_back(r->ident.value_or(0));
        on.results.push_back(r->result);
    }
    return on;
}

// The backends of the connections named `name` ended, as pg_terminate_backend does when an
// administrator or a restart ends them; how many there were.
std::string EndBackends(const std::string& url, const std::string& name) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* r = PQexec(conn, ("SELECT count(pg_terminate_backend(pid, 5000)) FROM "
                                "pg_stat_activity WHERE application_name = '" +
                                name + "'")
                                   .c_str());
    std::string n =
        PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    return n;
}

TEST(BatchRegisterPostgres, ABackendEndedBetweenRadiosIsReachedAgainBeforeTheNext) {
    const std::string base = FixtureUrl();
    ASSERT_FALSE(base.empty()) << "no PostgreSQL test server: $VTR_PG_URL_FILE unset or empty";
    const std::string schema = "batch_drop" + std::to_string(::getpid());
    ASSERT_TRUE(Exec(base, "DROP SCHEMA IF EXISTS " + schema + " CASCADE"));
    ASSERT_TRUE(Exec(base, "CREATE SCHEMA " + schema));
    const std::string url =
        base + "&options=-csearch_path%3D" + schema + "&application_name=" + schema;
    reg::OpenPostgres(url)->Write(HeldByAnother(1236));
    Batch b(url);
    // After each radio's line the batch's connection is ended: the next radio's check of its
    // ident and its claim go out on a connection opened again.
    std::vector<std::string> ended;
    std::map<int, std::function<void()>> after;
    for (int line = 1; line <= 3; ++line)
        after[line] = [&] { ended.push_back(EndBackends(base, schema)); };
    const ModeRun run = b.Run(4, after);
    EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
    EXPECT_EQ(ended, (std::vector<std::string>{"1", "1", "1"}));
    // 5/1236 is another radio's on the server: passed over after the connection was lost.
    EXPECT_EQ(ProgrammedIdents(run.out), (std::vector<int>{1234, 1235, 1237, 1238})) << run.out;
    EXPECT_NE(run.err.find("Skipped 1 ident"), std::string::npos) << run.err;
    const OnServer on = OnTheServer(url);
    EXPECT_EQ(on.idents, (std::vector<int>{1234, 1235, 1237, 1238}));
    EXPECT_FALSE(on.uuidTwice);
    EXPECT_TRUE(b.SpoolFiles().empty());
    EXPECT_TRUE(Exec(base, "DROP SCHEMA " + schema + " CASCADE"));
}

TEST(BatchRegisterPostgres, AServerStoppedForAWhileGetsTheSpoolInTheSameRun) {
    OwnServer server;
    ASSERT_TRUE(server.Started());
    reg::OpenPostgres(server.Url())->Write(HeldByAnother(1236));
    Batch b(server.Url());
    // Away after the first radio, back after the second: the second radio's ident cannot be
    // checked, so it is not programmed (no --force), and its record waits in the spool.
    bool stopped = false, started = false;
    double at[4] = {};  // the bench's clock after each radio's line
    const ModeRun run = b.Run(4, {{1,
                                   [&] {
                                       stopped = server.Stop();
                                       at[1] = b.s.clock.Elapsed();
                                   }},
                                  {2,
                                   [&] {
                                       started = server.Start();
                                       at[2] = b.s.clock.Elapsed();
                                   }},
                                  {3, [&] { at[3] = b.s.clock.Elapsed(); }}});
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(started);
    // Before the second radio the batch tried again with short waits, within about 2 s; before
    // the third the server answered at once.
    const auto lines = ResultLines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const double waited2 = at[2] - at[1] - std::stod(lines[1][3]);
    const double waited3 = at[3] - at[2] - std::stod(lines[2][3]);
    EXPECT_GT(waited2, 1.0);
    EXPECT_LE(waited2, 2.0 + 0.01);
    EXPECT_LT(waited3, 0.01);
    EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
    EXPECT_NE(run.out.find("5/1235\t123456\t"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("not checked"), std::string::npos) << run.err;
    // Back, the server is asked again: 5/1235 is free, 5/1236 another radio's.
    EXPECT_EQ(ProgrammedIdents(run.out), (std::vector<int>{1234, 1235, 1237})) << run.out;
    const OnServer on = OnTheServer(server.Url());
    ASSERT_EQ(on.idents, (std::vector<int>{1234, 1235, 1235, 1237}));
    EXPECT_NE(on.results[1], "ok");
    EXPECT_FALSE(on.uuidTwice);
    EXPECT_TRUE(b.SpoolFiles().empty());
}

}  // namespace
}  // namespace vtr::test
