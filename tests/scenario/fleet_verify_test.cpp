// The read-back after programming: A on its own opening once B and D were accepted, the block
// compared with the one sent, and site.cfg's verify = off for the exchange without it.
#include <gtest/gtest.h>

#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

const std::string kPortSuccess =
    "That sent O-K - Program Another [Y/N] or program [C]onsecutive ident [";
const std::string kMobSuccess =
    "That sent O-K - Program Another [Y/N] or program next [C]onsecutive ident [";

// The bytes the program sent: each received frame as STX, letter, payload, ETX, in order.
std::vector<uint8_t> FramesOnTheWire(const radio::Radio& radio) {
    std::vector<uint8_t> out;
    for (const radio::Frame& f : radio.frames) {
        out.push_back(0x02);
        out.push_back(static_cast<uint8_t>(f.letter));
        out.insert(out.end(), f.payload.begin(), f.payload.end());
        out.push_back(0x03);
    }
    return out;
}

TEST(FleetVerify, EqualBlockGivesTheSuccessPrompt) {
    for (bool mobile : {false, true}) {
        FleetFixture b(mobile);
        b.WriteFleet(SampleFleet());
        b.s.Run(kToBoxes + "PY");
        EXPECT_EQ(b.Letters(), mobile ? "ABDA" : "RBDA");
        // portprog opens the port once at start-up; then each message has its own opening.
        EXPECT_EQ(b.s.serial.OpenCount(), (mobile ? 0 : 1) + 4);
        EXPECT_EQ(b.radio.frames.back().payload, "");
        EXPECT_EQ(b.s.serial.Sent(), FramesOnTheWire(b.radio));
        EXPECT_TRUE(b.s.Seen(23, 2, mobile ? kMobSuccess : kPortSuccess)) << b.s.Dump();
        EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    }
}

TEST(FleetVerify, ChangedDigitNamesItsFieldAndFails) {
    struct Case {
        bool mobile;
        size_t digit;  // of the B payload
        std::string field;
    };
    const Case cases[] = {
        {false, 1, "Prefix"},         {true, 6, "Individual-ID"},
        {false, 18, "Group 2"},       {true, 30, "Directory 1 ident"},
        {false, 166, "IBI"},          {true, 180, "Tel 1"},
        {false, 230, "Network name"}, {true, 244, "Cntrl-Cat"},
        {false, 248, "SDM2"},         {true, 150, "min 1"},
        {false, 243, "PSTN/PABX 4"},  // 83 kept as 93,  {true, 246, "Serial check byte"},
        {true, 252, "Serial No"},
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        b.WriteFleet(SampleFleet());
        b.radio.faults.changeDigit = c.digit;
        b.s.Run(kToBoxes + "PY" + "{ESC}N");
        EXPECT_EQ(b.Letters(), c.mobile ? "ABDA" : "RBDA") << c.digit;
        EXPECT_TRUE(b.MistakeSeen("Read-back differs - " + c.field)) << c.digit << "\n"
                                                                     << b.s.Dump();
        EXPECT_TRUE(b.s.Seen(23, 2, "Try again (Y/N) [")) << c.digit;
        EXPECT_FALSE(b.s.Seen(23, 2, c.mobile ? kMobSuccess : kPortSuccess)) << c.digit;
        EXPECT_EQ(b.s.Bg(4, 12), 5) << c.digit;  // No: the box screen, box 1 current
    }
    // portprog sends placeholders for the check byte and the serial: a radio keeping its own
    // there passes.
    for (size_t digit : {245u, 249u, 254u}) {
        FleetFixture b(false);
        b.WriteFleet(SampleFleet());
        b.radio.faults.changeDigit = digit;
        b.s.Run(kToBoxes + "PY");
        EXPECT_TRUE(b.s.Seen(23, 2, kPortSuccess)) << digit << "\n" << b.s.Dump();
    }
    // Try again sends the whole run again, read-back included.
    FleetFixture again(false);
    again.WriteFleet(SampleFleet());
    again.radio.faults.changeDigit = 3;
    again.s.Run(kToBoxes + "PY" + "{ESC}Y" + "{ESC}N");
    EXPECT_EQ(again.Letters(), "RBDARBDA");
}

TEST(FleetVerify, NoReplyToTheReadBack) {
    for (bool mobile : {false, true}) {
        FleetFixture b(mobile);
        b.WriteFleet(SampleFleet());
        // portprog's only A is the read-back; mobprog's interrogation is the first of two.
        b.radio.faults.alternate = "A";
        if (!mobile) b.radio.faults.silent = "A";
        b.s.Run(kToBoxes + "PY" + "{ESC}N");
        EXPECT_EQ(b.Letters(), mobile ? "ABDA" : "RBDA");
        EXPECT_TRUE(b.MistakeSeen(mobile ? "Mobile did not reply" : "Portable did not reply"))
            << b.s.Dump();
        EXPECT_TRUE(b.s.Seen(23, 2, "Try again (Y/N) ["));
        EXPECT_FALSE(b.s.Seen(23, 2, mobile ? kMobSuccess : kPortSuccess));
    }
}

TEST(FleetVerify, OffSendsTheExchangeWithoutIt) {
    for (bool mobile : {false, true}) {
        FleetFixture b(mobile);
        b.WriteFleet(SampleFleet());
        b.s.site.verify = false;
        b.radio.faults.changeDigit = 1;  // not looked at
        b.s.Run(kToBoxes + "PY");
        EXPECT_EQ(b.Letters(), mobile ? "ABD" : "RBD");
        EXPECT_EQ(b.s.serial.OpenCount(), (mobile ? 0 : 1) + 3);
        EXPECT_EQ(b.s.serial.Sent(), FramesOnTheWire(b.radio));
        EXPECT_TRUE(b.s.Seen(23, 2, mobile ? kMobSuccess : kPortSuccess)) << b.s.Dump();
    }
}

}  // namespace
}  // namespace vtr::test
