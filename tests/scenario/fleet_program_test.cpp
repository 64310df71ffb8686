// Programming radios from the box screen of the P option, both programmers against the radio
// model: the run end to end and read back, its failures, the checks, the dispatcher and the
// next consecutive ident.
#include <gtest/gtest.h>

#include "serialcheck/check-bits.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// Bytes of the network download message as the radio stored it.
constexpr size_t kNetFeature41 = 111, kNetCallFeatures = 112, kNetConfig6 = 117;

// Joins two bytes, high byte first, as the radio stores its words: 0x1F and 0xA5 give 31 * 256 +
// 165 = 8101. The at() calls throw on a block that is too short, so the test fails instead of
// reading past its end.
int Word(const std::vector<uint8_t>& block, size_t at) {
    return block.at(at) * 256 + block.at(at + 1);
}

// A full portprog run. In the keys, Y accepts "OK to Program", the first N declines another radio,
// the second leaves without saving, and R at the main menu reads the radio, so the cells below
// come from the radio and not from the box screen.
TEST(FleetProgram, PortprogProgramsAndReadsBack) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    // Program, leave without saving, then read the radio with R.
    b.s.Run(kToBoxes + "PY" + "N" + "N" + "R");
    // R interrogates, B and D program, A reads back, and the last R and A are the separate read.
    // With the register on, portprog sends a further A before B, as the held-ident tests expect.
    EXPECT_EQ(b.Letters(), "RBDARA");
    // Start-up; R, B, D and the read-back A each alone; the read.
    EXPECT_EQ(b.s.serial.OpenCount(), 1 + 4 + 1);
    // Seen also finds text that later screens have replaced, which is why prompts from the middle
    // of the run can be checked here; Text looks at the screen as the run left it.
    EXPECT_TRUE(b.s.Seen(23, 2, "OK to Program (Y/N)  ["));
    EXPECT_TRUE(b.s.Seen(20, 48, "Ser No - 123456"));
    EXPECT_TRUE(b.s.Seen(
        23, 1, "  ********** PROGRAMMING - Ver - 0.0G  Serial No 123456 please wait **********"));
    EXPECT_TRUE(
        b.s.Seen(23, 2, "That sent O-K - Program Another [Y/N] or program [C]onsecutive ident ["));

    struct Cell {
        int row, col;
        std::string text;
    };
    // Exactly as many columns as the expected text has are compared, so padding counts: prefix 5
    // must read "005", and the status entry needs its leading blank.
    for (const Cell& c : std::initializer_list<Cell>{{3, 30, "READ PORTABLE DETAILS"},
                                                     {4, 42, "C"},
                                                     {4, 66, "123456"},
                                                     {6, 18, "005"},
                                                     {6, 41, "1234"},
                                                     {6, 62, "0160"},
                                                     {9, 27, "8001"},
                                                     {9, 72, "8004"},
                                                     {12, 24, "005/1001"},
                                                     {12, 39, " ST/0007"},
                                                     {18, 31, "0200"},
                                                     {18, 50, "0100"},
                                                     {20, 28, "PSTN/01234567"},
                                                     {20, 61, "PABX/200"},
                                                     {16, 13, "Y"}})
        EXPECT_EQ(b.s.Text(c.row, c.col, static_cast<int>(c.text.size())), c.text)
            << c.row << "," << c.col << "\n"
            << b.s.Dump();
    // Network values as they went over the wire. The size is asserted first because the indexes
    // below, up to 117, are not checked. Channel 1 of the sample is 100 + 1, and 566 / 103 is cut
    // to 5.
    const auto& net = b.radio.State().network;
    ASSERT_EQ(net.size(), 127u);
    EXPECT_EQ(Word(net, 0), 101);              // channel word 1
    EXPECT_EQ(net[kNetFeature41], 0x81);       // call diversion Yes keeps bit 0
    EXPECT_EQ(net[kNetCallFeatures] & 32, 0);  // not a dispatcher
    EXPECT_EQ(net[kNetConfig6], 5);            // 566 / 103
}

// The mobprog counterpart. There is no R here: A interrogates, reads back and also does the final
// read, hence "ABDAA".
TEST(FleetProgram, MobprogSendsSerialAndCheckBits) {
    FleetFixture b(true);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "PY" + "N" + "N" + "R");
    EXPECT_EQ(b.Letters(), "ABDAA");
    EXPECT_TRUE(b.s.Seen(20, 48, "Ser No - 654321"));
    EXPECT_TRUE(b.s.Seen(
        23, 1, "  ********** PROGRAMMING - Ver - 0112  Serial No 654321 please wait **********"));
    EXPECT_TRUE(b.s.Seen(
        23, 2, "That sent O-K - Program Another [Y/N] or program next [C]onsecutive ident ["));
    const auto& block = b.radio.State().block;
    // The serial goes into the check bits modulo 2^18: 654321 - 2 * 262144 = 130033.
    EXPECT_EQ(block[122],
              serialcheck::CheckBits(23, 1, 654321 % 262144));  // version "0112": maker 23
    EXPECT_EQ(b.radio.State().serial, "654321");
    EXPECT_EQ(b.s.Text(3, 30, 19), "READ MOBILE DETAILS");
    EXPECT_EQ(b.s.Text(6, 41, 4), "1234");
    EXPECT_EQ(b.s.Text(12, 39, 8), " ST/0007");
    // mobprog sends network value 41 as it is.
    EXPECT_EQ(b.radio.State().network[kNetFeature41], 0x81);
}

// Text that comes from the radio must not reach the screen raw, since a TAB or ESC would act on
// the terminal. Each control byte becomes four printable characters, a backslash, x and two hex
// digits; the printable "[2J" after the ESC stays as it is.
TEST(FleetProgram, TheRadiosVersionAndSerialAreShownWithTheirControlCharactersEscaped) {
    struct Case {
        const char* what;
        std::function<void(radio::Radio&)> set;
        std::string serialRow, programmingRow;  // rows 20 (from column 48) and 23
    };
    // Both faults add two escapes and make row 23 six characters longer, 84 instead of 78, so the
    // expected text stops at "please wait" and leaves out the closing stars.
    const Case cases[] = {
        {"a serial with a TAB and an ESC", [](radio::Radio& r) { r.State().serial = "6\t\x1b[2J"; },
         "Ser No - 6\\x09\\x1B[2J",
         "  ********** PROGRAMMING - Ver - 0112  Serial No 6\\x09\\x1B[2J please wait"},
        {"a version with a TAB and an ETX",
         [](radio::Radio& r) { r.State().software = "5\t\x03Z"; }, "Ser No - 654321",
         "  ********** PROGRAMMING - Ver - 5\\x09\\x03Z  Serial No 654321 please wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FleetFixture b(true);
        b.WriteFleet(SampleFleet());
        c.set(b.radio);
        b.s.Run(kToBoxes + "PY" + "{ESC}N" + "N");
        EXPECT_TRUE(b.s.Seen(20, 48, c.serialRow)) << b.s.Dump();
        EXPECT_TRUE(b.s.Seen(23, 1, c.programmingRow)) << b.s.Dump();
    }
}

// The fault stays in place for both tries. The first ESC closes the mistake box and Y tries again;
// the second ESC closes the next box and N gives up.
TEST(FleetProgram, FailuresLeadToTryAgain) {
    struct Case {
        bool mobile;
        std::function<void(radio::Radio&)> fault;
        std::string mistake;
        std::string letters;  // two tries
    };
    // The letters show that a retry starts over from the interrogation and that nothing follows
    // the frame that failed: a silent D in portprog gives "RBD" twice, with no read-back A.
    const Case cases[] = {
        {false, [](radio::Radio& r) { r.faults.silent = "R"; }, "Portable did not reply", "RR"},
        {true, [](radio::Radio& r) { r.faults.silent = "A"; }, "Mobile did not reply", "AA"},
        {false, [](radio::Radio& r) { r.faults.status['B'] = '4'; }, "bad eerom blow", "RBRB"},
        {true, [](radio::Radio& r) { r.faults.status['B'] = '4'; }, "error in programming eeprom",
         "ABAB"},
        {false, [](radio::Radio& r) { r.faults.silent = "D"; }, "Portable did not reply", "RBDRBD"},
        {true, [](radio::Radio& r) { r.faults.status['D'] = '5'; }, "illegal or faulty eerom",
         "ABDABD"},
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        b.WriteFleet(SampleFleet());
        c.fault(b.radio);
        b.s.Run(kToBoxes + "PY" + "{ESC}Y" + "{ESC}N");
        EXPECT_TRUE(b.MistakeSeen(c.mistake)) << c.mistake;
        EXPECT_TRUE(b.s.Seen(23, 2, "Try again (Y/N) [")) << c.mistake;
        EXPECT_EQ(b.Letters(), c.letters) << c.mistake;
        // No: the box screen again, box 1 current.
        EXPECT_EQ(b.s.Bg(4, 12), 5) << c.mistake << "\n" << b.s.Dump();
        EXPECT_EQ(b.s.Text(23, 1, 17), "Range is  0 - 127");
    }
}

// The status is put on the reply to D, so B has already gone through. The programs word '0' to '4'
// differently and share the rest; '~' shows that an odd status still gets a text.
TEST(FleetProgram, EveryStatusHasItsText) {
    struct Case {
        char status;
        std::string portprog, mobprog;
    };
    const Case cases[] = {
        {'0', "unknown command sent to portable", "unknown command sent to mobile"},
        {'1', "contact Vantora U.K - 1", "contact Vantora - 1"},
        {'2', "contact Vantora U.K - 2", "contact Vantora - 2"},
        {'3', "contact Vantora U.K - 3", "contact Vantora - 3"},
        {'4', "bad eerom blow", "error in programming eeprom"},
        {'5', "illegal or faulty eerom", "illegal or faulty eerom"},
        {'8', "indeterminate error", "indeterminate error"},
        {'~', "indeterminate error", "indeterminate error"}};
    for (bool mobile : {false, true}) {
        for (const Case& c : cases) {
            FleetFixture b(mobile);
            b.WriteFleet(SampleFleet());
            b.radio.faults.status['D'] = c.status;
            b.s.Run(kToBoxes + "PY");
            EXPECT_TRUE(b.MistakeSeen(mobile ? c.mobprog : c.portprog)) << c.status << "\n"
                                                                        << b.s.Dump();
        }
    }
}

// Garbage in answer to B, from one byte to 5000, must end as an ordinary failure: no D is sent,
// and after N box 1 is current again.
TEST(FleetProgram, NoiseRepliesNeverCrash) {
    for (size_t length : {1u, 2u, 300u, 5000u}) {
        FleetFixture b(false);
        b.WriteFleet(SampleFleet());
        b.radio.faults.garbage['B'] = length;
        b.s.Run(kToBoxes + "PY{ESC}N");
        EXPECT_EQ(b.Letters(), "RB") << length;
        EXPECT_TRUE(b.s.Seen(23, 2, "Try again (Y/N) [")) << length;
        EXPECT_EQ(b.s.Bg(4, 12), 5) << length;
    }
    // A reply of only the start character holds no status: it counts as no reply.
    FleetFixture one(true);
    one.WriteFleet(SampleFleet());
    one.radio.faults.garbage['D'] = 1;
    one.s.Run(kToBoxes + "PY");
    EXPECT_TRUE(one.MistakeSeen("Mobile did not reply")) << one.s.Dump();
}

// Each case changes a fleet that passes, so the one change decides the outcome. ESC closes the
// mistake box when a check fails; when the checks pass it goes to the "OK to Program" question,
// which stays on the screen.
TEST(FleetProgram, ChecksInOrderWithTheirBoxes) {
    struct Case {
        bool mobile;
        std::function<void(fleet::FleetRecord&)> change;
        std::string mistake;  // empty: the checks pass
        int row, col;         // the box made current
    };
    // The sample has ident 1234, IBI 200 and GBI 100. Ident 150 is below the IBI and both programs
    // refuse it, while the odd IBI 201 stops portprog alone. PABX digits are counted without the
    // padding blanks: ten are refused, nine pass.
    const Case cases[] = {
        {false, [](auto& f) { f.Value(2) = 150; },
         "IBI must be less than or equal to INDIVIDUAL-ID", 16, 14},
        {true, [](auto& f) { f.Value(2) = 150; }, "IBI must be less than or equal to INDIVIDUAL-ID",
         16, 14},
        {false, [](auto& f) { f.Value(54) = 201; }, "IBI must be even", 16, 14},
        {true, [](auto& f) { f.Value(54) = 201; }, "", 0, 0},
        {false, [](auto& f) { f.Value(55) = 99; }, "GBI must be even", 16, 34},
        {false, [](auto& f) { f.Value(11) = 0; }, "There must be an PREFIX/IDENT stored in box 1",
         8, 9},
        {false,
         [](auto& f) {
             // The same empty box 1 as in the case before, but value 72 at 1 lifts the check.
             f.Value(11) = 0;
             f.Value(72) = 1;
         },
         "", 0, 0},
        {false, [](auto& f) { f.Number(2) = "0123456789    "; },
         "There must be less than 10 digits for a PABX call ", 18, 56},
        {true, [](auto& f) { f.Number(2) = "0123456789    "; },
         "There must be less than 10 digits for a PABX call ", 18, 62},
        {false, [](auto& f) { f.Number(2) = "012345678     "; }, "", 0, 0},
        {false, [](auto& f) { f.Number(1) = "01234567890123"; }, "", 0, 0},  // PSTN
        {false,
         [](auto& f) {  // the lowest-numbered long PABX number decides
             // Numbers 1 and 3 both become PABX numbers that are too long. Number 3 is set first,
             // yet the box made current is that of number 1.
             f.Value(60) = 1;
             f.Number(3) = "0123456789    ";
             f.Value(56) = 1;
             f.Number(1) = "01234567890123";
         },
         "There must be less than 10 digits for a PABX call ", 18, 16},
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        fleet::FleetRecord f = SampleFleet();
        c.change(f);
        b.WriteFleet(f);
        b.s.Run(kToBoxes + "P{ESC}");
        if (c.mistake.empty()) {
            EXPECT_EQ(b.s.Text(23, 2, 20), "OK to Program (Y/N) ") << b.s.Dump();
            continue;
        }
        EXPECT_TRUE(b.MistakeSeen(c.mistake)) << c.mistake << "\n" << b.s.Dump();
        // Background 5 marks the current box, so this shows that the cursor was moved to the value
        // at fault.
        EXPECT_EQ(b.s.Bg(c.row, c.col), 5) << c.mistake << "\n" << b.s.Dump();
        // The checks come before any traffic: not even the interrogation has been sent.
        EXPECT_EQ(b.Letters(), "");
    }
}

// RIGHT first leaves box 1, so finding box 1 current at the end proves the redraw. The x is
// ignored and the question stays open for N.
TEST(FleetProgram, OkToProgramNoRedrawsAndOtherAnswersAskAgain) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "{RIGHT}PxN");
    EXPECT_EQ(b.Letters(), "");
    EXPECT_EQ(b.s.Bg(4, 12), 5);  // box 1 again
}

TEST(FleetProgram, DispatcherQuestionsTwiceInOneSession) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "DYY" + "Y" +  // dispatcher at 1200, programmed; program another
            "PYY" +                   // a normal radio: the dispatcher mode is gone
            "DYYY" + "N" + "N" +      // "Are you sure" first, then the same; leave
            kToBoxes + "D");
    EXPECT_TRUE(b.s.Seen(
        23, 2, "This will program a P-C connected dispatcher at  1200 baud - OK? (Y/N)  ["));
    EXPECT_TRUE(
        b.s.Seen(23, 2, "You have programmed a dispatcher in this session-Are you sure (Y/N) ["));
    EXPECT_EQ(b.Letters(),
              "RBDA"
              "RBDA"
              "RBDA");
    const auto& frames = b.radio.frames;
    // The payload is hex, two digits a byte, so byte 112 of the network message starts at digit
    // 224. Bit 32 marks a dispatcher.
    auto callFeatures = [&](size_t d) {
        return std::stoi(frames[d].payload.substr(2 * kNetCallFeatures, 2), nullptr, 16);
    };
    // Each radio takes four frames, R, B, D and A, which puts the D frames at 2, 6 and 10.
    EXPECT_EQ(callFeatures(2) & 32, 32);
    EXPECT_EQ(callFeatures(6) & 32, 0);
    EXPECT_EQ(callFeatures(10) & 32, 32);
    // Back from the main menu the mark is gone: straight to the baud question.
    EXPECT_EQ(b.s.Text(23, 2, 48), "This will program a P-C connected dispatcher at ")
        << b.s.Dump();
}

TEST(FleetProgram, DispatcherNeedsABaudRateAndCanBeRefused) {
    FleetFixture b(true);
    fleet::FleetRecord f = SampleFleet();
    f.Value(3) = 0;
    b.WriteFleet(f);
    b.s.Run(kToBoxes + "D{ESC}");
    EXPECT_TRUE(b.MistakeSeen("You must set the baud rate"));
    EXPECT_EQ(b.s.Bg(4, 42), 5);  // box 3 current

    // The same fleet with value 3 at 2, which selects 9600 baud. Answering N sends nothing and
    // returns to box 1.
    FleetFixture n(false);
    f.Value(3) = 2;
    n.WriteFleet(f);
    n.s.Run(kToBoxes + "DN");
    EXPECT_TRUE(n.s.Seen(
        23, 2, "This will program a P-C connected dispatcher at  9600 baud - OK? (Y/N)  ["));
    EXPECT_EQ(n.Letters(), "");
    EXPECT_EQ(n.s.Bg(4, 12), 5);
}

TEST(FleetProgram, ConsecutiveIdentsBeyondTheBoxLimit) {
    FleetFixture b(true);
    fleet::FleetRecord f = SampleFleet();
    f.Value(2) = 8100;
    b.WriteFleet(f);
    b.s.Run(kToBoxes + "PY" + "CY" + "C");
    EXPECT_EQ(b.Letters(),
              "ABDA"
              "ABDA");
    // In B the ident is bytes 1 and 2, so digits 2 to 5 of the payload. With four frames a radio,
    // the B frames are at 1 and 5.
    EXPECT_EQ(b.radio.frames[1].payload.substr(2, 4), "1FA4");  // 8100
    EXPECT_EQ(b.radio.frames[5].payload.substr(2, 4), "1FA5");  // 8101
    EXPECT_EQ(Word(b.radio.State().block, 1), 8101);
    // The last C moves the ident on to 8102 and asks again; no answer follows, so the radio still
    // holds 8101.
    EXPECT_EQ(b.s.Text(4, 32, 4), "8102");
    EXPECT_EQ(b.s.Text(23, 2, 20), "OK to Program (Y/N) ");

    // The ident stays a 16-bit value: past 32767 is an overflow, not a wrapped ident.
    FleetFixture o(false);
    // The first radio takes 32767 itself. C would then need 32768, which a signed 16-bit value
    // cannot hold, and the error ends at the main screen instead of the box screen.
    f.Value(2) = 32767;
    o.WriteFleet(f);
    o.s.Run(kToBoxes + "PY" + "C{ESC}");
    EXPECT_TRUE(o.MistakeSeen("An error No 6/2"));
    EXPECT_TRUE(o.OnMainScreen());
}

}  // namespace
}  // namespace vtr::test
