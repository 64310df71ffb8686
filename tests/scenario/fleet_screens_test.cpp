// The P option up to programming, both programmers: choosing the files, the flag screen and
// its rules, the box screen and its keys, saving the fleet file.
#include <gtest/gtest.h>

#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// Goes after {UP}, which moves from box 1 to box 63: seven steps left end on box 63 - 7 = 56, the
// kind of number 1.
const std::string kLeft7 = "{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}";

// Where a key script stops in the middle of a dialogue, the checks after Run read the screen that
// was waiting for the next key. Seen also finds text that has been replaced since.
TEST(FleetChoice, NetworkAndFleetFiles) {
    FleetFixture none(false);
    none.s.files.Save("config.vtr", none.s.ReadFile("config.vtr"));
    // The fixture brings a TEST.NET of its own, so it has to go before P can find no network file
    // at all.
    std::remove((none.s.dir.Path() + "/TEST.NET").c_str());
    none.s.Run("P{ESC}");
    EXPECT_TRUE(none.MistakeSeen("There are no Network Files - run option [G] first"));
    EXPECT_TRUE(none.OnMainScreen());

    FleetFixture b(false);
    b.WriteFleet(SampleFleet(), "OLD.FLE");
    // The ESC dismisses the mistake about NOSUCH and the name is asked for again; "test" in lower
    // case then finds TEST.NET.
    b.s.Run("PNOSUCH\r{ESC}test\r");
    EXPECT_TRUE(b.s.Seen(21, 32, "PROGRAM PORTABLE"));
    // Both lists start at row 4, column 1. By the end OLD stands there, so the network list can
    // only be found among the earlier screens.
    EXPECT_TRUE(b.s.Seen(4, 1, "TEST"));  // the network file list
    EXPECT_TRUE(b.MistakeSeen("That name was not found  Choose another or <ESC>"));
    EXPECT_EQ(b.s.Text(4, 1, 3), "OLD");  // the fleet file list
    EXPECT_EQ(b.s.Text(23, 2, 29), "Enter File Name of Customer [");

    FleetFixture bad(true);
    // The asterisk makes the file name a bad one: the mistake comes from the general error handler
    // and the ESC after it ends on the main screen, not at the name question.
    bad.s.Run("PTEST\rA*B\r{ESC}");
    EXPECT_TRUE(bad.MistakeSeen("An error No 52/2"));
    EXPECT_TRUE(bad.OnMainScreen());
}

TEST(FleetChoice, DamagedFilesGoToTheErrorHandlerUntouched) {
    // Cut to 300 characters, the file ends before all its values are read. It is kept in a
    // variable so that the last check can show the program did not rewrite it.
    const std::string shortFleet = fleet::FormatFleetFile(SampleFleet()).substr(0, 300);
    FleetFixture b(false);
    b.s.WriteFile("CUST1.FLE", shortFleet);
    b.s.Run("PTEST\rCUST1\r{ESC}");
    EXPECT_TRUE(b.MistakeSeen("An error No 62/2"));
    EXPECT_TRUE(b.OnMainScreen());
    EXPECT_EQ(b.s.ReadFile("CUST1.FLE"), shortFleet);

    FleetFixture n(true);
    // The second line holds a letter where a number belongs, which gives another error number than
    // the file that is too short.
    n.s.WriteFile("TEST.NET", " 1 \r\n x \r\n");
    n.s.Run("PTEST\r{ESC}");
    EXPECT_TRUE(n.MistakeSeen("An error No 13/2"));
    EXPECT_TRUE(n.OnMainScreen());
}

TEST(FlagScreen, NewFleetShowsNoAndTheDefaults) {
    FleetFixture b(false);
    b.s.Run("PTEST\rCUST1\r");
    EXPECT_EQ(b.s.Text(20, 18, 23), "New Parameters - CUST1-");
    EXPECT_EQ(b.s.Text(4, 3, 44), "The configuration stored for this fleet is :");
    // The text is 32 characters up to the bracket, so [N] starts at column 16 + 32 = 48, the
    // column checked for the other flags below.
    EXPECT_EQ(b.s.Text(6, 16, 35), "Adjust IBI and GBI by 20(200)   [N]");
    for (int row = 7; row <= 18; ++row) {
        EXPECT_EQ(b.s.Text(row, 48, 3), "[N]") << row << "\n" << b.s.Dump();
        // The letter at column 49 has a colour of its own, the bracket at column 48 another.
        EXPECT_EQ(b.s.Fg(row, 49), 7);
        EXPECT_EQ(b.s.Fg(row, 48), 3);
    }
    EXPECT_EQ(b.s.Text(18, 20, 25), "           Call Diversion");

    b.s.keys.Type("N");
    FleetFixture boxes(false);
    boxes.s.Run(kToBoxes);
    for (auto [row, col, text] :
         std::initializer_list<std::tuple<int, int, std::string>>{{4, 72, "A"},
                                                                  {14, 14, "0001"},
                                                                  {14, 34, "8100"},
                                                                  {14, 54, "0001"},
                                                                  {14, 74, "0001"},
                                                                  {18, 22, ".............."},
                                                                  {19, 62, ".............."},
                                                                  {4, 42, "    "}})
        EXPECT_EQ(boxes.s.Text(row, col, static_cast<int>(text.size())), text) << row << "," << col;
}

// Each case changes one network value and runs twice: once to see which flags have a bracket on
// the screen, once to save and see which values were forced to 0. A hidden flag is not always
// zeroed: call diversion keeps its 1.
TEST(FlagScreen, OffersFollowTheNetwork) {
    struct Case {
        bool mobile;
        std::function<void(network::NetworkRecord&)> change;
        // Rows of the flag screen, 6 to 18, that must have no bracket at column 48.
        std::vector<int> hiddenRows;
        std::vector<int> zeroed;  // fleet values forced to 0
    };
    // Network value 27 works in steps: at 1 it takes away rows 10 and 11, at 0 row 9 as well. The
    // other cases hide no more than their own row, so the sample network offers every flag.
    const Case cases[] = {
        {false, [](auto& n) { n.Value(27) = 1; }, {10, 11}, {66, 73}},
        {false, [](auto& n) { n.Value(27) = 0; }, {9, 10, 11}, {65, 66, 73}},
        {true, [](auto& n) { n.Value(26) = 0; }, {8}, {64}},
        {false, [](auto& n) { n.Value(28) = 0; }, {12}, {67}},
        {true, [](auto& n) { n.Value(29) = 0; }, {13}, {68}},
        {false, [](auto& n) { n.Value(41) = 0x80; }, {18}, {}},  // call diversion: kept as it was
        {true, [](auto& n) { n.Value(41) = 0x80; }, {}, {}},  // mobprog's DATA line is always there
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        network::NetworkRecord n = SampleNetwork();
        c.change(n);
        b.WriteNetwork(n);
        fleet::FleetRecord f = SampleFleet();
        // All flags start at 1, so that a 0 in the saved file shows the program's own work.
        for (int v = 64; v <= 77; ++v) f.Value(v) = 1;
        // The flags 69 and 70 cannot both be Y, so one of them has to be 0 from the start.
        f.Value(70) = 0;
        b.WriteFleet(f);
        b.s.Run("PTEST\rCUST1\r");
        for (int row = 6; row <= 18; ++row) {
            bool hidden =
                std::find(c.hiddenRows.begin(), c.hiddenRows.end(), row) != c.hiddenRows.end();
            EXPECT_EQ(b.s.Text(row, 48, 1), hidden ? " " : "[") << "row " << row << " " << c.mobile;
        }
        b.s.keys.Type("");
        // N leaves the flags as they are and S saves from the box screen. The zeroing must
        // therefore happen without any flag being edited.
        b.s.Run("PTEST\rCUST1\rNS");
        fleet::FleetRecord saved = b.SavedFleet();
        for (int v = 64; v <= 77; ++v) {
            bool zero = std::find(c.zeroed.begin(), c.zeroed.end(), v) != c.zeroed.end();
            // The condition groups as (zero or 70) ? 0 : 1, so value 70 is expected to be 0 in
            // every case.
            EXPECT_EQ(saved.Value(v), zero || v == 70 ? 0 : 1) << "value " << v;
        }
    }
}

// The five Enters after the N for 64 answer 65, 66, 67, 68 and also 73, the flag that is hidden
// together with 66. The ESC after YYY dismisses the mistake about 69 and 70. The last x is the any
// key, and S saves from the box screen.
TEST(FlagScreen, EditingWithItsRules) {
    FleetFixture b(false);
    // 75 Y, 74 Enter, 64 N, 65..68 Enter, 71 Y, 69 Y, 70 Y (refused: back to 69), 69 N, 70 Y,
    // 72 Y, then Call Diversion: ESC asks again, N; any key.
    b.s.Run(
        "PTEST\rCUST1\rY"
        "Y\rN\r\r\r\r\rYYY{ESC}"
        "NYY"
        "{ESC}N"
        "x"
        "S");
    EXPECT_TRUE(b.s.Seen(5, 3, "Press the ENTER key to skip the Y/N without change"));
    EXPECT_TRUE(
        b.s.Seen(23, 2, "Adjust IBI(GBI) by 20(200) to mix with keypad type fleets (Y/N) ["));
    EXPECT_TRUE(b.MistakeSeen("Large Fleet and Small Fleet cannot both be [Y]  "));
    EXPECT_TRUE(b.s.Seen(23, 2, "  Enable Numeric Menu (large fleet)    ["));
    EXPECT_TRUE(b.s.Seen(23, 2, "           Call Diversion      ["));
    EXPECT_TRUE(b.s.Seen(23, 2, "Press any key to display main programming menu ["));
    fleet::FleetRecord f = b.SavedFleet();
    EXPECT_EQ(f.Value(75), 1);
    EXPECT_EQ(f.Value(64), 0);
    EXPECT_EQ(f.Value(71), 1);
    EXPECT_EQ(f.Value(69), 0);
    EXPECT_EQ(f.Value(70), 1);
    // Y is accepted here because 70 is on; with both 69 and 70 off it is refused, as the next test
    // shows.
    EXPECT_EQ(f.Value(72), 1);
    // ESC at Call Diversion neither leaves the screen nor counts as an answer; the N after it
    // does.
    EXPECT_EQ(f.Value(77), 0);
    // The offset flag shows its note beside IBI and GBI.
    EXPECT_EQ(b.s.Text(16, 42, 30),
              "\x1b"
              "Adjust IBI and GBI by 20(200)");
}

// The nine Enters pass 75, 74, 64, 65, 66, 73, 67, 68 and 71, which brings the script to 69. The
// first ESC dismisses the mistake; the other two are the ones that move back and out.
TEST(FlagScreen, DirectoryMenuNeedsANumericMenuAndEscapes) {
    FleetFixture b(true);
    // Enter up to 69; 69 N, 70 N, 72 Y refused; back at 69: ESC starts again at the first flag;
    // ESC there leaves for the main menu.
    b.s.Run(
        "PTEST\rCUST1\rY"
        "\r\r\r\r\r\r\r\r\r"
        "NNY{ESC}"
        "{ESC}"
        "{ESC}");
    EXPECT_TRUE(b.MistakeSeen("Cannot disable DIR unless Numeric Menu enabled"));
    EXPECT_TRUE(b.OnMainScreen()) << b.s.Dump();
    // Leaving from the flag screen writes nothing, so a fleet that was new still has no file.
    EXPECT_FALSE(b.s.HasFile("CUST1.FLE"));
}

// Twelve Enters pass all the Y/N flags, 72 being the last. At the feature bytes ESC does not
// leave, and g is dropped because it is no hex digit: 1, f, 1, 2 remain and give 1F12, shown in
// capitals.
TEST(FlagScreen, MobprogDataFeatureBytes) {
    FleetFixture b(true);
    b.s.Run(
        "PTEST\rCUST1\rY"
        "\r\r\r\r\r\r\r\r\r\r\r\r"
        "{ESC}1f1g2\r"
        "x"
        "S");
    EXPECT_TRUE(b.s.Seen(18, 20, " Enter DATA Feature Bytes   [0000]"));
    EXPECT_TRUE(b.s.Seen(18, 48, "[1F12]"));
    EXPECT_EQ(b.SavedFleet().Value(76), 0x1F12);
    EXPECT_EQ(b.s.Text(3, 8, 14), "MOBILE PREFIX ");
}

// The two programs share the layout but differ in wording and colours, so each has its own checks.
// Where a colour is checked, the column is that of a single character.
TEST(BoxScreen, LabelsOfBothPrograms) {
    FleetFixture p(false);
    p.WriteFleet(SampleFleet());
    p.s.Run(kToBoxes);
    EXPECT_EQ(p.s.Text(20, 18, 28), "Existing Parameters - CUST1-");
    EXPECT_EQ(p.s.Text(17, 1, 37), "Ind Fleet No 2100 Grp Fleet No;  2050");
    EXPECT_EQ(p.s.Fg(17, 14), 2);
    EXPECT_EQ(p.s.Text(21, 1, 7), "keys - ");
    EXPECT_EQ(p.s.Fg(21, 1), 3);
    EXPECT_EQ(p.s.Fg(21, 36), 14);  // the P of [P]rogram
    EXPECT_EQ(p.s.Fg(21, 35), 3);
    EXPECT_EQ(p.s.Text(8, 4, 3), " 1 ");
    EXPECT_EQ(p.s.Text(10, 24, 9), " 10 [000]");
    EXPECT_EQ(p.s.Text(14, 6, 14), "min 1  [0001] ");
    EXPECT_EQ(p.s.Text(18, 3, 19), "PSTN/PABX 1 [PSTN][");
    EXPECT_EQ(p.s.Text(8, 29, 3), "ST ");
    EXPECT_EQ(p.s.Fg(8, 28), 1);  // the brackets
    // The place where the radio's serial number appears later; dashes stand there until a radio
    // has been interrogated.
    EXPECT_EQ(p.s.Text(20, 48, 15), std::string(15, '-'));

    FleetFixture m(true);
    fleet::FleetRecord f = SampleFleet();
    // Value 75 is the flag for the 20(200) offset; setting it brings up the caution on row 16.
    f.Value(75) = 1;
    m.WriteFleet(f);
    m.s.Run(kToBoxes);
    EXPECT_EQ(m.s.Text(17, 1, 12), std::string(12, ' '));
    EXPECT_EQ(m.s.Text(21, 1, 7), "Keys - ");
    EXPECT_EQ(m.s.Fg(21, 36), 2);
    EXPECT_EQ(m.s.Text(22, 26, 28), "[R]ead_numbers_from_mobile  ");
    EXPECT_EQ(m.s.Text(16, 42, 36), "\x1b Caution - Offset of 20(200) active");
}

// The keys lead from box 1 to the box whose help is checked. Five steps left go round through 63
// to box 59, number 2; {UP} and six left give box 57, number 1; {DOWN}{DOWN} gives box 11.
TEST(BoxScreen, HelpLineAndFillMark) {
    struct Case {
        bool mobile;
        std::string keys;
        std::string help;
        bool fill;
    };
    const Case cases[] = {
        {false, "", "Range is  0 - 127 ", false},
        {false, "{RIGHT}{RIGHT}", "Enter '0'  or '1' for 1200 baud", false},
        {false, "{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}", "Enter PABX Number", false},
        {false, "{UP}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}", "Enter PSTN Number", false},
        {false, "{DOWN}{DOWN}", "Range is  0 - 8190 ", true},
        {false, "{DOWN}{DOWN}{LEFT}", "Range is  0 - 127 or 'S' for status (dispatcher call ",
         false},
        {true, "{DOWN}{DOWN}{LEFT}", "Range is  0 - 127 or 'S' for status (dispatcher call) ",
         false},
        {false, "{UP}" + kLeft7, "Enter '0' or  - '1' for PABX or '2' for PSTN", false},
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        b.WriteFleet(SampleFleet());
        b.s.Run(kToBoxes + c.keys);
        // One more character than the help itself is compared, so the rest of a longer text left
        // on the line would be noticed.
        EXPECT_EQ(b.s.Text(23, 1, static_cast<int>(c.help.size()) + 1), c.help + " ") << c.keys;
        EXPECT_EQ(b.s.Text(22, 63, 15), c.fill ? "[F]ill next box" : std::string(15, ' '))
            << c.keys;
    }
    FleetFixture skip(false);
    skip.s.Run(kToBoxes + "{UP}{LEFT}{LEFT}");  // box 61, number 3 unused
    EXPECT_EQ(skip.s.Text(23, 1, 14), "Skip this box ");
}

// Background 5 marks the current box. Each arrow script gets a new fixture, so that it starts from
// box 1.
TEST(BoxScreen, ArrowsWrapAndFillCopies) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "{UP}");
    EXPECT_EQ(b.s.Bg(19, 62), 5);  // box 63
    EXPECT_EQ(b.s.Bg(4, 12), 0);

    FleetFixture w(false);
    w.s.Run(kToBoxes + "{UP}{DOWN}");
    EXPECT_EQ(w.s.Bg(4, 12), 5);  // 63 + 4 wraps to box 1

    FleetFixture f(false);
    f.WriteFleet(SampleFleet());
    // The first F fills from box 11 and moves on to box 13; {LEFT} then makes 12 current, where
    // the second F must change nothing.
    f.s.Run(kToBoxes + "{DOWN}{DOWN}F{LEFT}F");
    // In the sample fleet this box shows ST, so 005 proves that the fill writes box 12 and not
    // only the ident in box 13.
    EXPECT_EQ(f.s.Text(8, 29, 3), "005");
    EXPECT_EQ(f.s.Text(8, 34, 4), "1002");
    EXPECT_EQ(f.s.Bg(8, 29), 5);  // F on the even box 12 did nothing
}

// Space opens the current box for editing and Enter stores the answer and moves to the next box.
// The box number is also the number of the fleet value, as box 10 is Value(10); the number boxes
// 57 and 63 are Number(1) and Number(4), with their kinds in values 56 and 62.
TEST(BoxScreen, SpaceEditsInPlace) {
    struct Case {
        bool mobile;
        bool statusCalls;  // network value 27 > 0
        std::string keys;  // from box 1
        int row, col;
        std::string shown;
        std::function<void(const fleet::FleetRecord&)> check;
        // Checked by its background. After an edit it is the following box, but the same one as
        // before where the edit was refused.
        int nextRow, nextCol;  // the box current afterwards
    };
    const Case cases[] = {
        {false, true, "{DOWN}{DOWN}{LEFT} s\r", 8, 9, "ST ",
         [](const auto& f) { EXPECT_EQ(f.Value(10), 128); }, 8, 14},
        {true, false, "{DOWN}{DOWN}{LEFT} S\r", 8, 9, "000",
         [](const auto& f) { EXPECT_EQ(f.Value(10), 0); }, 8, 14},
        {false, true, "{DOWN}{DOWN}{LEFT} 12\r", 8, 9, "012",
         [](const auto& f) { EXPECT_EQ(f.Value(10), 12); }, 8, 14},
        // Category: "E" is refused and the box edited again; "b" is taken without Enter.
        {false, true, "{RIGHT}{RIGHT}{RIGHT}{RIGHT} eb", 4, 72, "B",
         [](const auto& f) { EXPECT_EQ(f.Value(5), 2); }, 6, 12},
        {false, true, "{RIGHT}{RIGHT}{RIGHT}{RIGHT} d", 4, 72, "D",
         [](const auto& f) { EXPECT_EQ(f.Value(5), 4); }, 6, 12},
        // Kind of number 1 to none: the number goes back to dots at once.
        {false, true, "{UP}" + kLeft7 + " 0\r", 18, 22, "..............",
         [](const auto& f) {
             // Answering 0 for the kind also discards the number that belonged to it, in the
             // record as well as on the screen.
             EXPECT_EQ(f.Value(56), 0);
             EXPECT_EQ(f.Number(1), fleet::kUnusedNumber);
         },
         18, 22},
        {true, true, "{UP}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT} 987\r", 18, 22, "987           ",
         [](const auto& f) {
             // A number is stored at its full width of 14 characters, the digits first and blanks
             // after them.
             EXPECT_EQ(f.Number(1), "987           ");
             // 2 is the kind PSTN: changing the digits leaves the kind alone.
             EXPECT_EQ(f.Value(56), 2);
         },
         18, 56},
        // An unused number cannot be edited: Space and the digits are ignored.
        {false, true, "{UP}{LEFT}{LEFT} 5\r", 19, 22, "..............",
         [](const auto& f) { EXPECT_EQ(f.Number(3), fleet::kUnusedNumber); }, 19, 22},
        // An empty answer counts as 0.
        {false, true, "{RIGHT}{RIGHT}{RIGHT} \r", 4, 52, "0000",
         [](const auto& f) { EXPECT_EQ(f.Value(4), 0); }, 4, 72},
        // After box 63 comes box 1.
        {false, true, "{UP} 1\r", 19, 62, "1             ",
         [](const auto& f) { EXPECT_EQ(f.Number(4), "1             "); }, 4, 12},
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        network::NetworkRecord net = SampleNetwork();
        // With value 27 at 0 the network has no status calls. The S is then not taken, and the
        // Enter after it finds an empty answer, which counts as 0.
        if (!c.statusCalls) net.Value(27) = 0;
        b.WriteNetwork(net);
        fleet::FleetRecord f = SampleFleet();
        // Without a kind number 4 would be unused and the last case could not edit it.
        f.Value(62) = 1;  // number 4 a PABX number
        b.WriteFleet(f);
        b.s.Run(kToBoxes + c.keys);
        EXPECT_EQ(b.s.Text(c.row, c.col, static_cast<int>(c.shown.size())), c.shown)
            << c.keys << "\n"
            << b.s.Dump();
        EXPECT_EQ(b.s.Bg(c.nextRow, c.nextCol), 5) << c.keys << "\n" << b.s.Dump();
        b.s.keys.Type("");
        // The same keys again in a new fixture, with S at the end: the first run shows the screen
        // right after the edit, this one shows what reaches the file.
        FleetFixture saved(c.mobile);
        saved.WriteNetwork(net);
        saved.WriteFleet(f);
        saved.s.Run(kToBoxes + c.keys + "S");
        c.check(saved.SavedFleet());
    }
}

// The first run stops after the refused 9000 to look at the emptied field and the cursor. In the
// second a single ESC both gives up the edit and brings the question about saving, which Y
// answers.
TEST(BoxScreen, OutOfRangeEditsAgainAndEscKeepsTheOldValue) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "{RIGHT} 9000\r");
    EXPECT_EQ(b.s.Text(4, 32, 4), "    ");  // cleared for the next try
    EXPECT_EQ(b.s.screen.Row(), 4);
    EXPECT_EQ(b.s.screen.Col(), 32);
    b.s.keys.Type("");

    FleetFixture e(false);
    e.WriteFleet(SampleFleet());
    e.s.Run(kToBoxes + "{RIGHT} 9000\r99999{ESC}Y");
    EXPECT_TRUE(e.s.Seen(23, 2, "Do you want to save this list back to disk (Y/N) ["));
    // Neither the refused 9000 nor the unfinished 99999 got into the record; the saved ident is
    // still the sample's.
    EXPECT_EQ(e.SavedFleet().Value(2), 1234);
    EXPECT_TRUE(e.OnMainScreen());
}

// The x is dropped without a sound. 1, 2, 3 and 4 fill the field, so the 5 gives the one beep; two
// backspaces leave 12, the 9 makes 129, and {UP} does nothing inside the editor. The box shows it
// with a leading zero.
TEST(BoxScreen, FieldEditorBeepsWhenFullAndTakesBackspace) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "{RIGHT} 12x345{BS}{BS}9{UP}\r" + "S");
    EXPECT_EQ(b.s.recorder.beeps, 1);
    EXPECT_EQ(b.SavedFleet().Value(2), 129);
    EXPECT_EQ(b.s.Text(4, 32, 4), "0129");
}

// S clears the need to ask, so the ESC after it leaves without the question; without S, N to the
// question leaves no file behind.
TEST(BoxScreen, SaveAndLeave) {
    FleetFixture b(false);
    b.s.Run(kToBoxes + "S" + "{ESC}");  // after [S], with nothing changed, ESC leaves at once
    EXPECT_TRUE(b.s.Seen(
        23, 1, "   *************** SAVING FLEET ON DISK ************* as filename CUST1.FLE"));
    EXPECT_TRUE(b.OnMainScreen());
    EXPECT_FALSE(b.s.Seen(23, 2, "Do you want to save"));
    EXPECT_EQ(b.SavedFleet(), fleet::FleetRecord::New());

    FleetFixture n(true);
    n.s.Run(kToBoxes + "{ESC}N");
    EXPECT_TRUE(n.OnMainScreen());
    EXPECT_FALSE(n.s.HasFile("CUST1.FLE"));
}

TEST(ReadNumbers, MobprogFillsTheBoxesFromTheRadio) {
    FleetFixture b(true);
    b.WriteFleet(SampleFleet());
    // R sends the interrogation and shows the flag screen again, now with the radio's flags; the N
    // passes it to get back to the boxes.
    b.s.Run(kToBoxes + "R" + "N");
    // Reading the numbers takes a single A frame and programs nothing.
    EXPECT_EQ(b.Letters(), "A");
    EXPECT_TRUE(b.s.Seen(23, 1, "   **** INTERROGATING MOBILE **** - please wait **********"));
    EXPECT_TRUE(b.s.Seen(10, 48, "[Y]"));  // SDM2 from the feature byte
    EXPECT_TRUE(b.s.Seen(13, 48, "[Y]"));  // FOACSU
    // The values are those of the radio's block and replace the sample fleet's: the prefix becomes
    // 100 where the sample has 5.
    for (auto [row, col, text] :
         std::initializer_list<std::tuple<int, int, std::string>>{{4, 12, "100"},
                                                                  {4, 32, "1234"},
                                                                  {4, 42, "1200"},
                                                                  {4, 52, "0000"},
                                                                  {4, 72, "A"},
                                                                  {6, 12, "8001"},
                                                                  {8, 9, "100"},
                                                                  {8, 14, "1001"},
                                                                  {8, 49, "ST "},
                                                                  {14, 14, "1000"},
                                                                  {14, 74, "2999"},
                                                                  {16, 14, "0020"},
                                                                  {16, 34, "0200"},
                                                                  {18, 16, "PSTN"},
                                                                  {18, 22, "01234567      "},
                                                                  {18, 56, "PABX"},
                                                                  {18, 62, "200           "},
                                                                  {19, 16, "    "},
                                                                  {19, 22, ".............."}})
        EXPECT_EQ(b.s.Text(row, col, static_cast<int>(text.size())), text)
            << row << "," << col << "\n"
            << b.s.Dump();
}

// The key script reads the radio, saves, leaves, opens the saved file and programs from it, all in
// one run, so the erased fields pass through the file once in each direction.
TEST(ReadNumbers, ErasedFieldsSaveAndOpenAgain) {
    // A mobile whose block holds FFFF in a group ident and in the last directory ident.
    FleetFixture b(true);
    // A reference, so the bytes written below change the radio itself.
    std::vector<uint8_t>& block = b.radio.State().block;
    block[11] = block[12] = 0xFF;  // group ident 4
    block[71] = block[72] = 0xFF;  // ident of directory entry 20
    b.s.Run(kToBoxes + "R" + "N" + "S" + "{ESC}" + kToBoxes + "P" + "Y");
    EXPECT_FALSE(b.MistakeSeen("An error No 6/2")) << b.s.Dump();
    const fleet::FleetRecord f = b.SavedFleet();
    // FFFF is kept as -1, the same 16 bits read as a signed number. Directory idents are the odd
    // values from 11, so entry 20 is value 9 + 2 * 20 = 49.
    EXPECT_EQ(f.Value(9), -1);
    EXPECT_EQ(f.Value(49), -1);
    // The fleet read back and opened again programs the same bytes.
    ASSERT_EQ(b.Letters(), "AABDA");
    // Frame 0 is the reading, frame 1 the interrogation before programming and frame 2 the B with
    // the block. Each byte takes two hex digits there, so byte 11 starts at 22 and byte 71 at 142.
    EXPECT_EQ(b.radio.frames[2].payload.substr(22, 4), "FFFF");
    EXPECT_EQ(b.radio.frames[2].payload.substr(142, 4), "FFFF");
}

// The mistake is dismissed with ESC and S then saves what is in memory. A reading that fails must
// not have changed any value before it gave up, or the file would differ from the sample.
TEST(ReadNumbers, UnformattedOrSilentRadioKeepsTheRecord) {
    struct Case {
        std::function<void(radio::Radio&)> fault;
        std::string mistake;
    };
    for (const Case& c :
         {Case{[](radio::Radio& r) { r.State().unformatted = true; }, "UNFORMATTED EEROM"},
          Case{[](radio::Radio& r) { r.faults.silent = "A"; }, "Mobile did not reply "}}) {
        FleetFixture b(true);
        b.WriteFleet(SampleFleet());
        c.fault(b.radio);
        b.s.Run(kToBoxes + "R{ESC}S");
        EXPECT_TRUE(b.MistakeSeen(c.mistake)) << c.mistake;
        EXPECT_EQ(b.SavedFleet(), SampleFleet()) << c.mistake;
        EXPECT_EQ(b.s.Text(4, 32, 4), "1234");
    }
}

// The key is ignored altogether: no frame goes out and box 1 stays current.
TEST(ReadNumbers, PortprogHasNoReadKey) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    b.s.Run(kToBoxes + "R");
    EXPECT_EQ(b.Letters(), "");
    EXPECT_EQ(b.s.Bg(4, 12), 5);
}

}  // namespace
}  // namespace vtr::test
