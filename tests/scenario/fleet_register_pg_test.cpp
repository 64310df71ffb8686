// Programming with the register on a PostgreSQL server: the record of a run on the test run's
// server (the pg fixture, in a schema of the test's own), and a server that stops in the middle
// of a series of radios and comes back (a server of the test's own, started with the same
// script, so that stopping it halts no other test).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "record/sha256.h"
#include "register/json-line.h"
#include "register/spool.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/pg-servers.h"

namespace vtr::test {
namespace {

TEST(FleetRegisterPostgres, ARunIsRecordedOnTheServer) {
    const std::string base = FixtureUrl();
    ASSERT_FALSE(base.empty()) << "no PostgreSQL test server: $VTR_PG_URL_FILE unset or empty";
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        // A schema of each program's own: the same ident in two radios would be asked about.
        const std::string schema =
            std::string("scenario_") + (mobile ? "m" : "p") + std::to_string(::getpid());
        ASSERT_TRUE(Exec(base, "DROP SCHEMA IF EXISTS " + schema + " CASCADE"));
        ASSERT_TRUE(Exec(base, "CREATE SCHEMA " + schema));
        FleetFixture b(mobile);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = Postgres(base + "&options=-csearch_path%3D" + schema);
        AtServerTime(b);
        b.s.Run(kToBoxes + "PY");
        EXPECT_EQ(b.Letters(), mobile ? "ABDA" : "RABDA");
        EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        const reg::Record& r = records.back();
        EXPECT_EQ(r.program, mobile ? "mobprog" : "portprog");
        EXPECT_EQ(r.operation, "program");
        EXPECT_EQ(r.result, "ok");
        EXPECT_EQ(r.serial, mobile ? "654321" : "123456");
        EXPECT_EQ(r.ident, 1234);
        EXPECT_EQ(r.networkName, "TEST    ");
        EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("CUST1.FLE")));
        const std::string& b0 = b.radio.frames.at(mobile ? 1 : 2).payload;
        EXPECT_EQ(r.payloads.substr(0, r.payloads.find('\n')), "B " + b0.substr(0, b0.size() - 2));
        EXPECT_FALSE(r.backup.empty());
        EXPECT_FALSE(r.verify.empty());
        EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
        EXPECT_FALSE(b.s.HasFile("register.db"));
        EXPECT_TRUE(Exec(base, "DROP SCHEMA " + schema + " CASCADE"));
    }
}

// The server's clock decides for claims: a bench whose clock is more than 5 seconds off it is
// told at start-up, with both times.
TEST(FleetRegisterPostgres, ABenchClockOffTheServersIsToldAtStartUp) {
    const std::string base = FixtureUrl();
    ASSERT_FALSE(base.empty()) << "no PostgreSQL test server: $VTR_PG_URL_FILE unset or empty";
    const std::string schema = "scenario_clock" + std::to_string(::getpid());
    ASSERT_TRUE(Exec(base, "DROP SCHEMA IF EXISTS " + schema + " CASCADE"));
    ASSERT_TRUE(Exec(base, "CREATE SCHEMA " + schema));
    struct Case {
        const char* what;
        bool atServerTime;
        double ahead;  // seconds past the server's time
        bool told;
    };
    for (const Case& c :
         {Case{"at the server's time", true, 0, false}, Case{"3 s ahead", true, 3, false},
          Case{"11 minutes ahead", true, 11 * 60, true},
          Case{"days behind (the rig's own start)", false, 0, true}}) {
        SCOPED_TRACE(c.what);
        FleetFixture b(false);
        b.s.site.registerAt = Postgres(base + "&options=-csearch_path%3D" + schema);
        if (c.atServerTime) AtServerTime(b);
        b.s.clock.Advance(c.ahead);
        b.s.Run("");
        EXPECT_EQ(b.s.Seen(24, 1, "MISTAKE -  Clock off: bench "), c.told) << b.s.Dump();
    }
    EXPECT_TRUE(Exec(base, "DROP SCHEMA " + schema + " CASCADE"));
}

TEST(FleetRegisterPostgres, AServerThatStopsMidSeriesGetsTheSpoolWhenBack) {
    OwnServer server;
    ASSERT_TRUE(server.Started());
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.site.registerAt = Postgres(server.Url());
    // The waits for the server before the next radio run on the bench's clock, not the server's:
    // it starts a little behind, and is put right again before the program starts again.
    AtServerTime(b, 4);
    // Three radios, the next ident each time; the server stops while the second takes B.
    int changes = 0;
    bool stopped = false;
    b.radio.onChange = [&](const radio::RadioState&) {
        if (++changes == 3) stopped = server.Stop();
    };
    // The third ident cannot be checked with the server away: programmed anyway.
    b.s.Run(kToBoxes + "PY" + "CY" + "{ESC}" + "CY" + "Y" + "{ESC}" + "N");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(b.Letters(), "RABDARABDARABDA");
    // Told after each run whose record the server did not take, before the success prompt.
    EXPECT_TRUE(b.s.Seen(24, 1, "MISTAKE -  Register not written - ")) << b.s.Dump();
    // In a few words that fit row 24 whole.
    EXPECT_TRUE(
        b.s.Seen(24, 1, "MISTAKE -  Register not written - server does not answer - press <ESC>"))
        << b.s.Dump();
    // The spool, and what a replay tried before the next run moved aside (register.spool-*.replay).
    std::string spooled;
    for (const std::string& name : b.s.dir.Names())
        if (name.rfind(reg::kSpoolFile, 0) == 0) spooled = b.s.ReadFile(name) + spooled;
    std::istringstream spool(spooled);
    std::vector<int> spooledIdents;
    for (std::string line; std::getline(spool, line);) {
        auto r = reg::FromJsonLine(line);
        ASSERT_TRUE(r) << line;
        EXPECT_EQ(r->result, "ok");
        spooledIdents.push_back(r->ident.value_or(0));
    }
    EXPECT_EQ(spooledIdents, (std::vector<int>{1235, 1236}));
    EXPECT_EQ(b.s.CloseRegistry(), "");

    // The server back: the next start replays the spool into it and removes it.
    ASSERT_TRUE(server.Start());
    AtServerTime(b);
    b.s.recorder.frames.clear();
    b.s.Run("");
    EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].ident, 1234 + static_cast<int>(i)) << i;
        EXPECT_EQ(records[i].result, "ok") << i;
        EXPECT_EQ(records[i].serial, "123456") << i;
    }
}

}  // namespace
}  // namespace vtr::test
