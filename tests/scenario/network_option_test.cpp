// The "Generate a network configuration" option run whole: password, file choice, the
// parameter editor, the channel editor and the save.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/profiles.h"
#include "tests/scenario/harness.h"
#include "tests/scenario/network_helpers.h"

namespace vtr::test {
namespace {

using namespace net;

bool AtMainMenu(const Scenario& s) {
    return s.Row(23).rfind(" Enter Option [ ]", 0) == 0;
}

TEST(NetworkOption, NewFileSavedAsSeventyThreeLines) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run(Open("test") + Keys(kNewRecordEntries, 41) + "x" + Keys({{1, "100\r"}}, 32) + "x");
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    const std::string file = s.ReadFile("TEST.NET");
    EXPECT_EQ(file, Lines(NewRecordLines({{42, 100}})));
    EXPECT_EQ(Line(file, 35), " 30 ");
    EXPECT_EQ(Line(file, 1), " 0 ");
    EXPECT_FALSE(s.Seen(24, 1, "MISTAKE"));

    // The screens on the way.
    EXPECT_TRUE(s.Seen(3, 26, "EDIT NETWORK PERSONALITY CONFIG"));
    EXPECT_TRUE(s.Seen(23, 2, "Enter Password [      ]"));
    EXPECT_TRUE(s.Seen(23, 2, "Enter File Name of Network [        ]"));
    EXPECT_TRUE(s.Seen(21, 1, "---------------------------New File - TEST.NET-----"));
    EXPECT_TRUE(s.Seen(16, 3, "Lowest Network Channel  [   0]"));
    EXPECT_TRUE(s.Seen(14, 42, "TJ Further sig' Timeout [30]"));
    EXPECT_TRUE(s.Seen(9, 42, "High Prty RQS/RQE [0] FOACSU [0]"));
    EXPECT_TRUE(s.Seen(23, 2, "Press any key program Site Information [ ]"));
    EXPECT_TRUE(s.Seen(3, 30, "EDIT CHANNELS CONFIG"));
    EXPECT_TRUE(s.Seen(20, 1, "---------------------------New File - TEST.NET-----"));
    EXPECT_TRUE(s.Seen(4, 3, "Search Channel -  1  [   0]  "));
    EXPECT_TRUE(s.Seen(4, 40, "Search Channel - 17  [   0]  "));
    EXPECT_TRUE(s.Seen(19, 40, "Search Channel - 32  [   0]  "));
    EXPECT_TRUE(s.Seen(21, 5, "A 'T' following the channel indicates a time shared channel"));
    EXPECT_TRUE(s.Seen(22, 5, "Enter a Channel as <nnnn> or <Tnnn for a time shared channel"));
    EXPECT_TRUE(s.Seen(23, 2, "Enter Channel  5 ( 0 - 1023) or <RET> to keep old value  [     ]"));
    EXPECT_TRUE(s.Seen(23, 2, "Press any key Save Configuration [ ]"));
}

TEST(NetworkOption, MobprogTexts) {
    Scenario s(apps::MobprogProfile());
    s.WriteConfig();
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + Keys({}, 31));
    EXPECT_TRUE(s.Seen(3, 26, "EDIT PERSONALITY CONFIG "));
    EXPECT_TRUE(s.Seen(21, 28, "New File - TEST.NET"));
    EXPECT_TRUE(s.Seen(9, 42, "High Prty RQS [0]     FOACSU [0]"));
    EXPECT_TRUE(s.Seen(23, 2, "Press any key to program Site Information [ ]"));
    EXPECT_EQ(s.Text(20, 28, 20), "New File - TEST.NET-");
    EXPECT_EQ(s.Row(23).substr(0, 67),
              " Enter Channel  32 ( 0 - 1023)  or <RET> to keep old value  [     ]");

    // An existing file: message 79 as it stands, then " - ".
    Scenario t(apps::MobprogProfile());
    t.WriteConfig();
    t.WriteFile("OLD.NET", Lines(NewRecordLines()));
    t.Run(Open("OLD") + Keys({}, 41) + "x");
    EXPECT_TRUE(t.Seen(21, 28, "Existing File - OLD.NET"));
    EXPECT_EQ(t.Text(20, 28, 24), "Exisiting File - OLD.NET");
}

TEST(NetworkOption, FieldColoursAndCurrentField) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 12));  // waiting on value 13
    EXPECT_EQ(s.Text(16, 3, 30), "Lowest Network Channel  [   0]");
    EXPECT_EQ(s.Fg(16, 3), 3);   // label
    EXPECT_EQ(s.Fg(16, 27), 3);  // "["
    EXPECT_EQ(s.Fg(16, 28), 0);  // the current value: 0 on 7
    EXPECT_EQ(s.Bg(16, 28), 7);
    EXPECT_EQ(s.Fg(16, 32), 3);  // "]" on 0
    EXPECT_EQ(s.Bg(16, 32), 0);
    EXPECT_EQ(s.Fg(15, 30), 7);  // value 12 passed: 7 on 0 again
    EXPECT_EQ(s.Bg(15, 30), 0);
    EXPECT_EQ(s.Fg(3, 26), 14);  // title
    EXPECT_EQ(s.Fg(21, 1), 1);   // rule
    EXPECT_EQ(s.Fg(21, 28), 2);  // file status
}

TEST(NetworkOption, ChannelScreenColours) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    // Channel 1 time-shared 5; the editor waits on channel 2.
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + "T5\r");
    EXPECT_EQ(s.Fg(3, 30), 14);  // title
    EXPECT_EQ(s.Fg(20, 1), 1);   // rule
    EXPECT_EQ(s.Fg(20, 28), 2);  // file status
    EXPECT_EQ(s.Fg(21, 5), 2);   // the two hints
    EXPECT_EQ(s.Fg(22, 5), 2);
    for (int col : {3, 24}) {  // label and "[" of channel 1, then of channel 17
        EXPECT_EQ(s.Fg(4, col), 3) << col;
        EXPECT_EQ(s.Fg(4, col + 37), 3) << col + 37;
    }
    EXPECT_EQ(s.Text(4, 25, 7), "   5]-T");
    EXPECT_EQ(s.Fg(4, 28), 7);  // a passed channel: 7 on 0
    EXPECT_EQ(s.Bg(4, 28), 0);
    EXPECT_EQ(s.Fg(4, 29), 3);  // "]" on 0
    EXPECT_EQ(s.Bg(4, 29), 0);
    EXPECT_EQ(s.Fg(4, 30), 7);  // "-T" on 0
    EXPECT_EQ(s.Bg(4, 30), 0);
    EXPECT_EQ(s.Fg(5, 28), 0);  // the current channel: 0 on 7
    EXPECT_EQ(s.Bg(5, 28), 7);
    EXPECT_EQ(s.Bg(5, 29), 0);
}

// Each case: the keys after opening a new file, and the prompt row 23 then shows.
TEST(NetworkOption, PromptsOfTheValues) {
    struct Case {
        std::string keys;
        std::string prompt;
    };
    const Case cases[] = {
        {"", " Enter Access Auth Data (1xxx  2xxx  3xxx) or <RET> to keep old value  [    ]"},
        {Keys({}, 8), " Enter National Network (1=Yes)  (0-1) or <RET> to keep old value  [ ]"},
        // Value 12: the maximum in hexadecimal, padded to the width.
        {Keys({}, 11),
         " Enter Net Ident  NET/OPID Hex   (max 7F) or <RET> to keep old value  [  ]"},
        {Keys({{9, "1"}}, 11),
         " Enter Net Ident  NET/OPID Hex   (max 03) or <RET> to keep old value  [  ]"},
        {Keys({{9, "1"}}, 9),
         " Enter Zone Length - LZ         (0-9) or <RET> to keep old value  [ ]"},
        {Keys({}, 9), " Enter Zone Length - LZ         (0-4) or <RET> to keep old value  [ ]"},
        {Keys({{11, "4"}, {13, "1\r"}, {14, "1\r"}}, 15),
         " Enter Home Area (Hex) (or 0)    (max 00F) or <RET> to keep old value  [   ]"},
        {Keys({{13, "200\r"}}, 13),
         " Enter Highest Network Channel  (200-1023) or <RET> to keep old value  [    ]"},
        {Keys(kNewRecordEntries, 33),
         " Call Time (1-9=mins+4  10-254=secs  255=inf) or <RET> to keep old value  [   ]"},
        {Keys(kNewRecordEntries, 40),
         " Enter System Feature (max FF) or <RET> to keep old value  [  ]"},
    };
    for (const Case& c : cases) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig();
        s.Run(Open("TEST") + c.keys);
        EXPECT_EQ(s.Row(23).substr(0, c.prompt.size()), c.prompt) << s.Dump();
    }
}

// Each case: keys typed on one value after the entries before it; what the value then shows
// and whether the editor still waits on it (refused, silently) or has stored it.
TEST(NetworkOption, RefusedEntriesKeepTheCursorOnTheValue) {
    struct Case {
        int value;
        Entries before;
        std::string typed;
        int row, col;       // of the shown value
        std::string shown;  // after the keys
        bool refused;
    };
    const Entries lowLA = {{11, "4"}, {13, "1\r"}, {14, "1\r"}};
    const Entries lowLZ = {{10, "2"}, {13, "1\r"}, {14, "1\r"}};
    const Case cases[] = {
        {13, {}, "\r", 16, 28, "   0", true},  // the 0 of a new record, below the minimum
        {13, {}, "0\r", 16, 28, "   0", true},
        {13, {}, "1024\r", 16, 28, "   0", true},
        {13, {}, "1023\r", 16, 28, "1023", false},
        {14, {{13, "200\r"}}, "199\r", 17, 29, "   0", true},
        {14, {{13, "200\r"}}, "200\r", 17, 29, " 200", false},
        {1, {}, "3fff\r", 4, 30, "3FFF", false},
        {1, {}, "4000\r", 4, 30, "0000", true},
        {12, {{9, "1"}}, "04\r", 15, 30, "00", true},
        {12, {{9, "1"}}, "03\r", 15, 30, "03", false},
        {12, {}, "7F\r", 15, 30, "7F", false},
        {10, {}, "5", 13, 29, "0", true},
        {10, {{9, "1"}}, "9", 13, 29, "9", false},
        {16, lowLA, "10\r", 19, 30, "000", true},
        {16, lowLA, "f\r", 19, 30, "00F", false},
        {19, lowLZ, "4\r", 5, 69, "000", true},
        {19, lowLZ, "3\r", 5, 69, "003", false},
        {35, kNewRecordEntries, "\r", 14, 67, "30", false},  // the default passes unchanged
    };
    for (const Case& c : cases) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig();
        s.Run(Open("TEST") + Keys(c.before, c.value - 1) + c.typed);
        EXPECT_EQ(s.Text(c.row, c.col, static_cast<int>(c.shown.size())), c.shown)
            << "value " << c.value << " " << c.typed << "\n"
            << s.Dump();
        // A refused value stays the current field (0 on 7); a stored one is shown normally.
        EXPECT_EQ(s.Bg(c.row, c.col), c.refused ? 7 : 0) << "value " << c.value << " " << c.typed;
        EXPECT_FALSE(s.Seen(24, 1, "MISTAKE"));
    }
}

TEST(NetworkOption, EscapeStepsBackAndLeavesFromValueOne) {
    // From value 20 back to value 19, value 20 unchanged and shown normally.
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 19) + "12{ESC}");
    EXPECT_EQ(s.Text(6, 42, 9), "NC1 [  0]");
    EXPECT_EQ(s.Bg(6, 47), 0);
    EXPECT_EQ(s.Bg(5, 69), 7);  // value 19 is current
    EXPECT_EQ(s.Row(23).substr(0, 33), " Enter Home Zone    (Hex) (or 0) ");

    // Up arrow from value 2 goes back to value 1 with its entry kept.
    Scenario u(apps::PortprogProfile());
    u.WriteConfig();
    u.Run(Open("TEST") + "1\r" + "{UP}");
    EXPECT_EQ(u.Text(4, 30, 4), "0001");
    EXPECT_EQ(u.Bg(4, 30), 7);
    EXPECT_EQ(u.Bg(5, 30), 0);
    EXPECT_EQ(u.Row(23).substr(0, 24), " Enter Access Auth Data ");

    // Escape from value 1 (the changed record refused saving): the main menu, nothing saved.
    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.Run(Open("TEST") + "1\r" + "{UP}{ESC}N");
    EXPECT_TRUE(AtMainMenu(t)) << t.Dump();
    EXPECT_FALSE(t.HasFile("TEST.NET"));
}

TEST(NetworkOption, EscapeFromChannelOneKeepsTheValues) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run(Open("TEST") + Keys(With(kNewRecordEntries, {{13, "7\r"}}), 41) + "x" + "{ESC}");
    // Back on the parameter screen at value 1, with every value kept.
    EXPECT_EQ(s.Text(3, 26, 31), "EDIT NETWORK PERSONALITY CONFIG");
    EXPECT_EQ(s.Text(16, 3, 30), "Lowest Network Channel  [   7]");
    EXPECT_EQ(s.Text(12, 42, 24), "Carrier sample (%) [ 50]");
    EXPECT_EQ(s.Bg(4, 30), 7);
    EXPECT_EQ(s.Row(22), std::string(80, ' '));  // no channel hints left behind
    EXPECT_EQ(s.Row(23).substr(0, 24), " Enter Access Auth Data ");

    // Passing the values again with Enter alone, the channel screen comes back.
    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + "5\r" + "{UP}{ESC}" + Keys({}, 41) +
          "x" + Keys({}, 32) + "x");
    EXPECT_TRUE(AtMainMenu(t)) << t.Dump();
    EXPECT_EQ(t.ReadFile("TEST.NET"), Lines(NewRecordLines({{42, 5}})));
}

TEST(NetworkOption, TimeSharedChannelsAndRefusedChannels) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    // Channel 3: T12; channel 4: T alone, 12A and 1024 refused, then T1023; channel 5: 12 over
    // a time-shared 7 clears the flag again.
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + "1\r\r" + "t12\r" + "T\r12A\r1024\r" +
          "T1023\r" + "T7\r{UP}12\r");
    EXPECT_EQ(s.Text(6, 25, 7), "  12]-T");
    EXPECT_EQ(s.Fg(6, 29), 3);
    EXPECT_EQ(s.Fg(6, 30), 7);
    EXPECT_EQ(s.Text(7, 25, 7), "1023]-T");
    EXPECT_EQ(s.Text(8, 25, 7), "  12]  ");
    EXPECT_EQ(s.Bg(9, 25), 7);  // channel 6 is current
    EXPECT_EQ(s.Row(23).substr(0, 18), " Enter Channel  6 ");
    EXPECT_FALSE(s.Seen(24, 1, "MISTAKE"));

    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" +
          Keys({{1, "1\r"}, {3, "T12\r"}, {17, "T0\r"}, {32, "1023\r"}}, 32) + "x");
    EXPECT_EQ(t.ReadFile("TEST.NET"),
              Lines(NewRecordLines({{42, 1}, {44, 16396}, {58, 16384}, {73, 1023}})));
    EXPECT_TRUE(t.Seen(4, 62, "   0]-T"));  // channel 17 on the right half
}

TEST(NetworkOption, ChannelOneMustBeEntered) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + Keys({}, 32) + "x" + "x{ESC}" +
          Keys({{1, "9\r"}}, 32) + "x");
    EXPECT_TRUE(s.Seen(
        24, 1, "MISTAKE -  Channel 1 must have a logical channel number entered - press <ESC> "));
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    EXPECT_EQ(s.ReadFile("TEST.NET"), Lines(NewRecordLines({{42, 9}})));

    // After the refusal, escape from channel 1 goes back to the parameter editor; escape from
    // value 1 (and No to saving) then leaves without saving.
    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.Run(Open("TEST") + Keys(kNewRecordEntries, 41) + "x" + Keys({}, 32) + "x" + "{ESC}" +
          "{ESC}" + "{ESC}" + "N");
    EXPECT_TRUE(AtMainMenu(t)) << t.Dump();
    EXPECT_FALSE(t.HasFile("TEST.NET"));
}

TEST(NetworkOption, WrongPasswordOrNoNameReturnsSilently) {
    for (const std::string keys :
         {"GDEMO13\r", "GDEMO\r", "G{ESC}", "GDEMO12\r\r", "GDEMO12\r{ESC}"}) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig();
        s.WriteFile("KEEP.NET", "untouched");
        s.Run(keys);
        EXPECT_TRUE(AtMainMenu(s)) << keys << "\n" << s.Dump();
        EXPECT_FALSE(s.Seen(24, 1, "MISTAKE")) << keys;
        EXPECT_EQ(s.ReadFile("KEEP.NET"), "untouched");
    }
}

TEST(NetworkOption, ExistingFileIsListedLoadedAndReplaced) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    std::map<int, int> stored = NewRecordLines(
        {{1, 0x1ABC}, {9, 1}, {10, 9}, {19, 511}, {41, 0x7F}, {42, 17}, {45, 16396}});
    s.WriteFile("demo.net", Lines(stored));
    s.WriteFile("OTHER.NET", Lines(stored));
    s.WriteFile("NOTNET.FLE", "");
    s.Run(Open("DEMO") + Keys({{13, "2\r"}}, 41) + "x" + Keys({}, 32) + "x");
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    EXPECT_TRUE(s.Seen(4, 1, "OTHER     demo      "));
    EXPECT_TRUE(s.Seen(21, 28, "Existing File - DEMO.NET"));
    EXPECT_TRUE(s.Seen(20, 28, "Existing File - DEMO.NET"));
    EXPECT_TRUE(s.Seen(4, 3, " -----------------------  [1ABC]"));
    EXPECT_TRUE(s.Seen(5, 42, "Home Zone    (Hex) (or 0) [1FF]"));
    EXPECT_TRUE(s.Seen(7, 25, "  12]-T"));
    // The file found without regard to case is replaced under its own name.
    stored[13] = 2;
    EXPECT_EQ(s.ReadFile("demo.net"), Lines(stored));
    const std::vector<std::string> names = s.dir.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "DEMO.NET"), 0);
}

TEST(NetworkOption, DamagedNetworkFileReachesTheErrorHandler) {
    struct Case {
        std::string contents;
        std::string message;
    };
    std::string short72;
    for (int n = 1; n <= 72; ++n) short72 += " 1 \r\n";
    const Case cases[] = {
        {short72, "MISTAKE -  An error No 62/4 - press <ESC> "},
        {"", "MISTAKE -  An error No 62/4 - press <ESC> "},
        {" 1 \r\n 2 \r\n x3 \r\n", "MISTAKE -  An error No 13/4 - press <ESC> "},
    };
    for (const Case& c : cases) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig();
        s.WriteFile("BAD.NET", c.contents);
        s.Run(Open("BAD") + "{ESC}");
        EXPECT_TRUE(s.Seen(24, 1, c.message)) << s.Dump();
        EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
        EXPECT_FALSE(s.Seen(3, 30, "EDIT CHANNELS CONFIG"));
        EXPECT_EQ(s.ReadFile("BAD.NET"), c.contents);
    }
}

TEST(NetworkOption, BadFileNameIsErrorFiftyTwo) {
    for (const std::string name : {"..", "A/B", "*", ".HIDE"}) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig();
        s.Run(Open(name) + "{ESC}");
        EXPECT_TRUE(s.Seen(24, 1, "MISTAKE -  An error No 52/4 - press <ESC> ")) << s.Dump();
        EXPECT_TRUE(AtMainMenu(s));
    }
}

}  // namespace
}  // namespace vtr::test
