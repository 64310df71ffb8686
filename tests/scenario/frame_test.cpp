// Start-up, the main screen and the exit of both programmers, run whole.
#include <gtest/gtest.h>

#include <map>

#include "apps/profiles.h"
#include "tests/scenario/harness.h"

namespace vtr::test {
namespace {

using frame::RunEnd;

TEST(StartUp, MissingConfigShowsMessageAndEndsAfterEsc) {
    Scenario s(apps::PortprogProfile());
    EXPECT_EQ(s.Run("x{ESC}"), RunEnd::kNoConfig);
    EXPECT_TRUE(s.Seen(24, 1, "MISTAKE -  CONFIG VTR not found - run VTRPASS first  - press <ESC> "));
    EXPECT_EQ(s.Blink(24, 1), false);  // cleared after ESC
    EXPECT_EQ(s.serial.OpenCount(), 0);
}

TEST(StartUp, TitleScreenOfBothPrograms) {
    struct Case {
        const frame::Profile& profile;
        int boxRow, boxCol, nameRow;
        std::string line;
    };
    for (const Case& c : {Case{apps::PortprogProfile(), 6, 6, 12, "     ***  ORWEN PORTABLE PROGRAMMING  Ver 0.0G"},
                          Case{apps::MobprogProfile(), 8, 8, 14, "     ***  ORWEN MOBILE PROGRAMMING  Ver 1.12c"}}) {
        Scenario s(c.profile);
        s.Run("");  // no config.vtr: the title stays up behind the mistake box
        EXPECT_EQ(s.screen.At(c.boxRow, c.boxCol).ch, 201) << c.profile.name;
        EXPECT_EQ(s.screen.At(c.boxRow + 10, c.boxCol + 61).ch, 188) << c.profile.name;
        EXPECT_EQ(s.Text(c.nameRow, 14, static_cast<int>(c.line.size())), c.line) << s.Dump();
        EXPECT_EQ(s.Fg(c.nameRow, 24), 14);
    }
}

TEST(StartUp, PortNumberShownAndUsed) {
    struct Case {
        int port;
        std::string shown;
        std::string options;
    };
    for (const Case& c : {Case{0, "Port Number is \xCD", "COM1:9600,n,8,1,rs,cs,ds,dt"},
                          Case{3, "Port Number is COM3:", "COM3:9600,n,8,1,rs,cs,ds,dt"},
                          Case{7, "Port Number is \xCD", "COM1:9600,n,8,1,rs,cs,ds,dt"}}) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig("DEMO12", c.port);
        s.Run("");
        EXPECT_EQ(s.program->comOptions, c.options);
        EXPECT_EQ(s.serial.LastOptions()->port, c.options[3] - '0');
        EXPECT_TRUE(s.Seen(16, 25, c.shown)) << c.port;
    }
}

TEST(StartUp, PortprogRaisesDtrAndExitDropsIt) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.keys.PushWait(3);
    s.Run("");
    EXPECT_TRUE(s.serial.Dtr());
    EXPECT_EQ(s.serial.OpenCount(), 1);

    Scenario x(apps::PortprogProfile());
    x.WriteConfig();
    EXPECT_EQ(x.Run("x"), RunEnd::kExit);
    EXPECT_FALSE(x.serial.Dtr());
    EXPECT_EQ(x.serial.OpenCount(), 2);
    EXPECT_EQ(x.farewell, "End of Program");
    EXPECT_EQ(x.Row(1).substr(0, 14), "End of Program");
}

TEST(StartUp, MobprogLeavesThePortAlone) {
    Scenario s(apps::MobprogProfile());
    s.WriteConfig();
    EXPECT_EQ(s.Run("X"), RunEnd::kExit);
    EXPECT_EQ(s.serial.OpenCount(), 0);
    EXPECT_EQ(s.program->comOptions, "COM1:9600,n,8,1,rs,cs");
}

TEST(MainScreen, DrawnInOrder) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.Run("");
    EXPECT_EQ(s.Text(1, 1, 16), "Date : 22 Dec 26") << s.Dump();
    EXPECT_EQ(s.Fg(1, 1), 14);
    EXPECT_EQ(s.Fg(1, 8), 7);
    EXPECT_EQ(s.Text(1, 70, 8), "10:30:02");
    EXPECT_EQ(s.Text(2, 1, 79), std::string(79, '-'));
    EXPECT_EQ(s.Fg(2, 1), 1);
    EXPECT_EQ(s.Text(4, 1, 40), "Prompts are placed within brackets [   ]");
    EXPECT_EQ(s.screen.At(9, 13).ch, 27);
    EXPECT_EQ(s.screen.At(13, 21).ch, 24);
    EXPECT_EQ(s.Text(19, 1, 24), " Read_data_from_portable");
    EXPECT_EQ(s.Fg(19, 2), 14);  // "R" below 91
    EXPECT_EQ(s.Fg(19, 3), 3);   // "e"
    EXPECT_EQ(s.Fg(19, 6), 3);   // "_" (95)
    EXPECT_EQ(s.Fg(19, 1), 14);  // blank (32)
    EXPECT_EQ(s.Text(25, 10, 70).find("Ver 0.0G ** "), 50u);
    EXPECT_EQ(s.Fg(25, 10), 5);
    EXPECT_EQ(s.Text(23, 2, 16), "Enter Option [ ]");
}

TEST(MainScreen, ClockTicksWhileWaiting) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.keys.PushWait(5);
    s.Run("");
    EXPECT_EQ(s.Text(1, 70, 8), "10:30:07");
}

TEST(MainScreen, UnknownLettersAndEscReask) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    EXPECT_EQ(s.Run("DS{ESC}x"), RunEnd::kExit);
}

TEST(Password, Cases) {
    // CheckPassword is reached through an option; here it is called on a started program.
    struct Case {
        std::string typed;
        bool allowed;
    };
    for (const Case& c : {Case{"DEMO12\r", true}, Case{"demo12\r", true}, Case{"DEMO1\r", false},
                          Case{"DEMO13\r", false}, Case{"{ESC}", false}}) {
        Scenario s(apps::PortprogProfile());
        s.WriteConfig("DEMO12");
        s.Run("");
        s.keys.Type(c.typed);
        EXPECT_EQ(frame::CheckPassword(*s.program), c.allowed) << c.typed;
        std::string stars = c.typed[0] == '{' ? "" : std::string(c.typed.size() - 1, '*');
        EXPECT_EQ(s.Text(23, 2, 16 + static_cast<int>(stars.size())), "Enter Password [" + stars);
    }
}

}  // namespace
}  // namespace vtr::test

namespace vtr::test {
namespace {

TEST(OverrideFile, OptionLettersAndMonthsFollowIt) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("pstring2.txt", OverrideFile(s.profile, {{3, "m3"}, {205, "Q"}}, "Dez"));
    // "X" is no longer the exit; "q" is (upper-cased by the editor).
    EXPECT_EQ(s.Run("xq"), frame::RunEnd::kExit);
    EXPECT_TRUE(s.Seen(1, 1, "Date : 22 Dez 26"));
    EXPECT_TRUE(s.Seen(19, 1, "m3"));  // the menu lines came from the file too
}

TEST(OverrideFile, MobprogReadsItsOwnFile) {
    Scenario s(apps::MobprogProfile());
    s.WriteConfig();
    s.WriteFile("pstring2.txt", OverrideFile(apps::PortprogProfile(), {{205, "Q"}}));
    s.WriteFile("MSTRING1.TXT", OverrideFile(s.profile, {{3, "Mobile menu"}}, "Dez"));
    EXPECT_EQ(s.Run("x"), frame::RunEnd::kExit);
    EXPECT_TRUE(s.Seen(19, 1, "Mobile menu"));
    EXPECT_TRUE(s.Seen(1, 1, "Date : 22 Dez 26"));
}

}  // namespace
}  // namespace vtr::test
