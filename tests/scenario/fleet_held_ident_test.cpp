// Never two radios with one ident: programming an ident the register has in another radio asks
// first, No leaves the radio alone, the next consecutive ident passes over held idents, and with
// the register off nothing of it shows. The holders are runs written to the SQLite register of
// the test's directory.
#include <gtest/gtest.h>

#include "register/store.h"
#include "register/uuid.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

int64_t At(int year, int month, int day, int hour = 9) {
    return platform::VirtualClock(platform::LocalTime{year, month, day, hour, 0, 0}).UtcMillis();
}

// A programmer with the register in register.db of its directory and the sample fleet saved.
struct HeldBench : FleetFixture {
    explicit HeldBench(bool mobile, bool registerOn = true) : FleetFixture(mobile) {
        if (registerOn) s.site.registerAt = {};
        WriteFleet(SampleFleet());
    }
    // A run of radio `serial` that set the ident in network `network` (as B carries it).
    void Hold(const std::string& serial, int prefix, int ident, int64_t timeMs,
              const std::string& network = "TEST    ", const std::string& result = "ok") {
        reg::Record r;
        r.uuid = reg::NewUuid();
        r.timeMs = timeMs;
        r.program = "mobprog";
        r.operation = "program";
        r.serial = serial;
        r.prefix = prefix;
        r.ident = ident;
        r.networkName = network;
        r.result = result;
        reg::OpenSqlite(s.files.PathOf("register.db"))->Write(r);
    }
    bool Asked() const {
        for (const auto& frame : s.recorder.frames)
            if (frame[22].find("program anyway (Y/N)") != std::string::npos) return true;
        return false;
    }
    bool OnBoxScreenBox1() const {
        return s.Bg(4, 12) == 5 && s.Text(23, 1, 17) == "Range is  0 - 127";
    }
};

TEST(HeldIdent, AnotherRadioHoldingTheIdentIsNamedAndNoLeavesTheRadioAlone) {
    struct Case {
        bool mobile;
        std::string answers;  // to the held-ident question
        std::string letters;  // the frames the radio received
    };
    const Case cases[] = {
        {true, "N", "A"},  {true, "{ESC}", "A"},  {true, "{ENTER}xN", "A"},     {true, "Y", "ABDA"},
        {false, "N", "R"}, {false, "Y", "RABDA"}, {false, "{ENTER}Y", "RABDA"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.mobile ? "mobprog " : "portprog ") + c.answers;
        HeldBench b(c.mobile);
        b.Hold("777001", 5, 1234, At(2026, 12, 12));
        b.s.Run(kToBoxes + "PY" + c.answers);
        EXPECT_TRUE(b.s.Seen(
            23, 2, "Ident 5/1234 is in radio 777001 since 12 Dec 26 - program anyway (Y/N) [ ]"))
            << what << "\n"
            << b.s.Dump();
        EXPECT_EQ(b.Letters(), c.letters) << what;
        if (c.letters.size() == 1) {
            // Straight back to the box screen, drawn afresh: no "Try again".
            EXPECT_FALSE(b.s.Seen(23, 2, "Try again (Y/N) [")) << what;
            EXPECT_TRUE(b.OnBoxScreenBox1()) << what << "\n" << b.s.Dump();
            EXPECT_EQ(b.s.Text(4, 32, 4), "1234") << what;
            EXPECT_EQ(b.s.RegisterRecords().back().result, "refused") << what;
        } else {
            EXPECT_TRUE(b.s.Seen(23, 2, "That sent O-K - Program Another")) << what;
        }
    }
}

// Another bench sending the same ident at this moment (its claim is in the register, not yet a
// record): the question names that bench; No leaves the radio alone and the claim as it was,
// Yes programs. A claim older than 10 minutes is no longer being sent, but with no record of its
// run its radio may hold the ident: the question says so.
TEST(HeldIdent, AnotherBenchSendingTheIdentNowIsAskedAbout) {
    struct Case {
        std::string answers;
        int64_t claimAgeMs;
        std::string letters;
        std::string question;
    };
    const std::string sending =
        "Ident 5/1234 is being sent on bench back room - program anyway (Y/N) [ ]";
    const Case cases[] = {
        {"N", 60'000, "A", sending},
        {"Y", 60'000, "ABDA", sending},
        {"N", 11 * 60'000, "A",
         "Ident 5/1234 may be in 777001 (unfinished 22 Dec 26) - program anyway (Y/N) [ ]"},
    };
    for (const Case& c : cases) {
        HeldBench b(true);
        const int64_t now = b.s.clock.UtcMillis();
        auto store = reg::OpenSqlite(b.s.files.PathOf("register.db"));
        reg::ClaimAnswer other = store->Claim(
            {reg::NewUuid(), "TEST    ", 5, 1234, "777001", "back room", now - c.claimAgeMs});
        ASSERT_TRUE(other.claimed);
        b.s.Run(kToBoxes + "PY" + c.answers);
        EXPECT_EQ(b.Asked(), !c.answers.empty()) << c.answers << "\n" << b.s.Dump();
        if (b.Asked()) {
            EXPECT_TRUE(b.s.Seen(23, 2, c.question)) << b.s.Dump();
        }
        EXPECT_EQ(b.Letters(), c.letters) << c.answers;
    }
}

TEST(HeldIdent, NoQuestionUnlessAnotherRadioHoldsThisIdentOfThisNetwork) {
    struct Case {
        std::string name;
        std::string serial, network, result;
        int prefix, ident;
    };
    // The mobile on the cable is 654321; the fleet sends 5/1234 in network "TEST    ".
    const Case cases[] = {
        {"the radio's own ident", "654321", "TEST    ", "ok", 5, 1234},
        {"another network", "777001", "TESTX   ", "ok", 5, 1234},
        {"another ident", "777001", "TEST    ", "ok", 5, 1235},
        {"another prefix", "777001", "TEST    ", "ok", 6, 1234},
    };
    for (const Case& c : cases) {
        HeldBench b(true);
        b.Hold(c.serial, c.prefix, c.ident, At(2026, 12, 1), c.network, c.result);
        b.s.Run(kToBoxes + "PY");
        EXPECT_FALSE(b.Asked()) << c.name << "\n" << b.s.Dump();
        EXPECT_EQ(b.Letters(), "ABDA") << c.name;
    }
    // The same holder, asked about once the radio on the cable is another.
    HeldBench other(true);
    other.radio.State().serial = "654322";
    other.Hold("654321", 5, 1234, At(2026, 12, 1));
    other.s.Run(kToBoxes + "PYN");
    EXPECT_TRUE(other.Asked());
    EXPECT_EQ(other.Letters(), "A");
}

TEST(HeldIdent, RadioOfUnknownSerialIsCheckedByTheIdentAlone) {
    // A portable that has never been given a serial number, interrogated first in this run.
    HeldBench b(false);
    b.radio.State().serial = "F00000";
    b.Hold("123456", 5, 1234, At(2025, 1, 31));
    b.s.Run(kToBoxes + "PYN");
    EXPECT_TRUE(b.s.Seen(20, 48, "Ser No - "));
    EXPECT_TRUE(b.s.Seen(23, 2, "Ident 5/1234 is in radio 123456 since 31 Jan 25 - program "))
        << b.s.Dump();
    EXPECT_EQ(b.Letters(), "R");
}

TEST(HeldIdent, RegisterOffAsksNothingSkipsNothingAndSendsTheSame) {
    HeldBench on(true), off(true, false);
    for (HeldBench* b : {&on, &off}) {
        b->Hold("777001", 5, 1234, At(2026, 12, 12));
        b->Hold("777002", 5, 1235, At(2026, 12, 12));
    }
    on.s.Run(kToBoxes + "PY" + "Y" + "C{ESC}");
    off.s.Run(kToBoxes + "PY" + "C");
    EXPECT_TRUE(on.Asked());
    EXPECT_EQ(on.s.Text(4, 32, 4), "1236");
    EXPECT_FALSE(off.Asked()) << off.s.Dump();
    EXPECT_FALSE(off.s.Seen(24, 1, "MISTAKE"));
    EXPECT_EQ(off.s.Text(4, 32, 4), "1235");
    EXPECT_EQ(off.s.Text(23, 2, 20), "OK to Program (Y/N) ");
    // The register changes no byte on the wire.
    EXPECT_EQ(off.Letters(), "ABDA");
    EXPECT_EQ(off.Wire(), on.Wire());
}

TEST(HeldIdent, ConsecutivePassesOverIdentsOtherRadiosHold) {
    HeldBench b(true);  // the mobile 654321
    b.Hold("777001", 5, 1235, At(2026, 12, 1));
    b.Hold("777002", 5, 1236, At(2026, 12, 2));
    b.Hold("654321", 5, 1237, At(2026, 12, 3));  // this radio's own earlier ident
    b.Hold("777003", 5, 1238, At(2026, 12, 4));
    b.s.Run(kToBoxes + "PY" + "C{ESC}" + "Y");
    EXPECT_TRUE(b.MistakeSeen("Skipped 2 idents held by other radios")) << b.s.Dump();
    EXPECT_FALSE(b.Asked());
    EXPECT_EQ(b.Letters(),
              "ABDA"
              "ABDA");
    EXPECT_EQ(b.radio.frames[5].payload.substr(2, 4), "04D5");  // 1237
    EXPECT_EQ(b.s.Text(4, 32, 4), "1237");

    // One held ident, and none: the count and no box at all.
    HeldBench one(true);
    one.Hold("777001", 5, 1235, At(2026, 12, 1));
    one.s.Run(kToBoxes + "PY" + "C{ESC}");
    EXPECT_TRUE(one.MistakeSeen("Skipped 1 ident held by other radios"));
    EXPECT_EQ(one.s.Text(4, 32, 4), "1236");
    HeldBench none(true);
    none.Hold("777001", 5, 1237, At(2026, 12, 1));
    none.s.Run(kToBoxes + "PY" + "C");
    EXPECT_FALSE(none.s.Seen(24, 1, "MISTAKE"));
    EXPECT_EQ(none.s.Text(4, 32, 4), "1235");
    EXPECT_EQ(none.s.Text(23, 2, 20), "OK to Program (Y/N) ");
}

TEST(HeldIdent, ConsecutiveSkippingStopsAtTheOverflow) {
    HeldBench b(false);
    fleet::FleetRecord f = SampleFleet();
    f.Value(2) = 32766;
    b.WriteFleet(f);
    b.Hold("777001", 5, 32767, At(2026, 12, 1));
    b.s.Run(kToBoxes + "PY" + "C{ESC}");
    EXPECT_TRUE(b.MistakeSeen("An error No 6/2")) << b.s.Dump();
    EXPECT_TRUE(b.OnMainScreen());
}

}  // namespace
}  // namespace vtr::test
