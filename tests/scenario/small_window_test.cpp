// A terminal made too small while a program waits for a reply: the notice to enlarge it holds
// the program, the reply arrives meanwhile, and the wait reads it all the same. The time the
// notice is up does not count against the 3 seconds of the wait.
#include <gtest/gtest.h>

#include <functional>

#include "tests/scenario/engterm_harness.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The far end, but each write that `when` picks makes the rig's window too small for a while,
// as if the operator shrank the terminal just as the radio began to answer.
class ShrinkWhileAnswering : public platform::SerialPeer {
  public:
    using Pick = std::function<bool(const Bytes& written)>;
    ShrinkWhileAnswering(Rig& rig, platform::SerialPeer& inner, double seconds, Pick when)
        : rig_(rig), inner_(inner), seconds_(seconds), when_(std::move(when)) {
        rig.serial.SetPeer(this);
    }
    void OnOpen() override { inner_.OnOpen(); }
    void OnBytes(const Bytes& bytes, platform::PeerLine& line) override {
        inner_.OnBytes(bytes, line);
        if (when_(bytes)) rig_.recorder.ShrinkFor(seconds_);
    }

  private:
    Rig& rig_;
    platform::SerialPeer& inner_;
    double seconds_;
    Pick when_;
};

// The frames of these command letters (a frame goes out in one write).
ShrinkWhileAnswering::Pick FramesOf(std::string letters) {
    return [letters](const Bytes& b) {
        return b.size() >= 2 && b[0] == 0x02 &&
               letters.find(static_cast<char>(b[1])) != std::string::npos;
    };
}

bool MistakeSeen(const Scenario& s) {
    for (const auto& f : s.recorder.frames)
        if (f[23].rfind("MISTAKE", 0) == 0) return true;
    return s.Row(24).rfind("MISTAKE", 0) == 0;
}

TEST(SmallWindowDuringReply, ReadingARadio) {
    struct Case {
        std::string name;
        bool mobile;
        std::string letters;  // the frames whose replies the window is small for
        double shrink;        // seconds
        double delay;         // of the radio's replies
        bool split;           // replies in two chunks
    };
    const Case cases[] = {
        {"portprog, the identity reply", false, "R", 5, 0, false},
        {"portprog, the personality reply", false, "A", 5, 0, false},
        {"mobprog, a reply in two chunks", true, "A", 5, 0, true},
        // After 4 seconds: late by the clock, but 2 of them the notice was up.
        {"portprog, replies after 4 seconds", false, "RA", 2, 4, false},
        {"mobprog, a reply after 4 seconds", true, "A", 2, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadioFixture b(c.mobile);
        b.radio.faults.delay = c.delay;
        if (c.split) b.radio.faults.split = "*";
        ShrinkWhileAnswering shrink(b.s, b.radio, c.shrink, FramesOf(c.letters));
        b.s.Run("R");
        EXPECT_EQ(b.s.recorder.holds, static_cast<int>(c.letters.size()));
        EXPECT_FALSE(MistakeSeen(b.s)) << b.s.Dump();
        EXPECT_EQ(b.s.Text(4, 66, 6), c.mobile ? "654321" : "123456") << b.s.Dump();
        EXPECT_EQ(b.s.Text(c.mobile ? 11 : 13, c.mobile ? 3 : 5, 8), "DEMO NET");
    }
}

TEST(SmallWindowDuringReply, ProgrammingARadio) {
    struct Case {
        bool mobile;
        std::string letters;
        std::string done;  // start of the question after a radio programmed
    };
    const Case cases[] = {
        {false, "B", "That sent O-K - Program Another"},
        {false, "D", "That sent O-K - Program Another"},
        {true, "BD", "That sent O-K - Program Another"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters + (c.mobile ? " mobprog" : " portprog"));
        FleetFixture b(c.mobile);
        b.WriteFleet(SampleFleet());
        ShrinkWhileAnswering shrink(b.s, b.radio, 5, FramesOf(c.letters));
        b.s.Run(kToBoxes + "PY" + "N" + "N");
        EXPECT_EQ(b.s.recorder.holds, static_cast<int>(c.letters.size()));
        EXPECT_EQ(b.Letters(), c.mobile ? "ABDA" : "RBDA");
        EXPECT_FALSE(MistakeSeen(b.s)) << b.s.Dump();
        EXPECT_TRUE(b.s.Seen(23, 2, c.done)) << b.s.Dump();
        EXPECT_EQ(b.radio.State().network.size(), 127u);
    }
}

TEST(SmallWindowDuringReply, SilentRadioStillEndsTheWait) {
    // 3 seconds of waiting, not counting the 5 the notice was up.
    RadioFixture b(false);
    b.radio.faults.silent = "R";
    ShrinkWhileAnswering shrink(b.s, b.radio, 5, FramesOf("R"));
    b.s.Run("R");
    EXPECT_EQ(b.s.Row(24).substr(0, 36), "MISTAKE -  Portable did not reply - ");
    const double waited = b.s.clock.Elapsed() - 2;
    EXPECT_GE(waited, 8);
    EXPECT_LT(waited, 8.3);
}

TEST(SmallWindowDuringReply, EngtermUnitReply) {
    const Bytes data = Pattern(36 * 128);
    struct Case {
        std::string name;
        radio::UnitModel::Reply reply;  // to the third block
        double shrink;
    };
    const Case cases[] = {
        {"the ETX half a second after the rest",
         radio::UnitModel::Pieces({{0x02, '0'}, {0x03}}, 0.5), 5},
        {"the ETX after 4 seconds", radio::UnitModel::Pieces({{0x02, '0'}, {0x03}}, 4.0), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngtermScenario s;
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        s.unit.SetFault(3, c.reply);
        int blocks = 0;
        ShrinkWhileAnswering shrink(s, s.unit, c.shrink, [&blocks](const Bytes& b) {
            return b.size() == 133 && ++blocks == 3;
        });
        s.Run("cchan\r");
        EXPECT_EQ(s.recorder.holds, 1);
        EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), 36u);
        EXPECT_EQ(s.Text(23, 2, 17), "That sent O.K - P") << s.Dump();
    }
}

}  // namespace
}  // namespace vtr::test
