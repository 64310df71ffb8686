// Start-up, the main screen and the exit of both programmers, run whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "apps/profiles.h"
#include "tests/scenario/harness.h"

namespace vtr::test {
namespace {

TEST(StartUp, MissingConfigShowsMessageAndEndsAfterEsc) {
    Scenario s(apps::PortprogProfile());
    EXPECT_EQ(s.Run("x{ESC}"), RunEnd::kNoConfig);
    EXPECT_TRUE(
        s.Seen(24, 1, "MISTAKE -  CONFIG VTR not found - run VTRPASS first  - press <ESC> "));
    EXPECT_EQ(s.Blink(24, 1), false);  // cleared after ESC
    EXPECT_EQ(s.serial.OpenCount(), 0);
}

TEST(StartUp, TitleScreenOfBothPrograms) {
    struct Case {
        const frame::Profile& profile;
        int boxRow, boxCol, nameRow;
        std::string line;
    };
    for (const Case& c :
         {Case{apps::PortprogProfile(), 6, 6, 12, "     ***  ORWEN PORTABLE PROGRAMMING  Ver 0.0G"},
          Case{apps::MobprogProfile(), 8, 8, 14,
               "     ***  ORWEN MOBILE PROGRAMMING  Ver 1.12c"}}) {
        Scenario s(c.profile);
        s.Run("");  // no config.vtr: the title stays up behind the mistake box
        EXPECT_EQ(s.screen.At(c.boxRow, c.boxCol).ch, 201) << c.profile.name;
        EXPECT_EQ(s.screen.At(c.boxRow + 10, c.boxCol + 61).ch, 188) << c.profile.name;
        EXPECT_EQ(s.Text(c.nameRow, 14, static_cast<int>(c.line.size())), c.line) << s.Dump();
        EXPECT_EQ(s.Fg(c.nameRow, 24), 14);
        EXPECT_EQ(s.Fg(c.boxRow, c.boxCol), 1);  // the box in colour 1
        EXPECT_EQ(s.Fg(c.nameRow - 4, 10), 7);   // message 46 in colour 7
        EXPECT_EQ(s.Text(c.nameRow - 4, 10, 8), "Licensed");
    }
}

TEST(StartUp, FirmNameIsRedrawnOverAChangedMessage48) {
    Scenario s(apps::PortprogProfile());
    s.WriteFile("pstring2.txt",
                OverrideFile(s.profile, {{48, "     ***  ACME  PORTABLE PROGRAMMING  Ver "}}));
    s.Run("");
    EXPECT_EQ(s.Text(12, 14, 46), "     ***  ORWEN PORTABLE PROGRAMMING  Ver 0.0G") << s.Dump();
}

TEST(StartUp, ColoursComeFromVantoraCol) {
    // Entry k of the colour table is the k-th number; entry 0 stays black.
    std::string numbers;
    for (int k = 1; k <= 31; ++k) numbers += std::to_string(k == 14 ? 4 : k == 5 ? 6 : k) + " ";
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("vantora.col", numbers + "\r\n");
    s.Run("");
    EXPECT_EQ(s.Fg(1, 1), 4);    // "Date : " in entry 14
    EXPECT_EQ(s.Fg(25, 10), 6);  // the version line in entry 5
    EXPECT_EQ(s.Bg(25, 10), 0);
    EXPECT_EQ(s.Fg(4, 1), 2);
}

TEST(StartUp, PortFailureGoesToTheGeneralErrorHandler) {
    // portprog opens the port for DTR at start-up: a missing device is reported, and the
    // program goes on to its main screen; X still ends it.
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.serial.FailOpen(kDeviceUnavailable);
    s.Run("");
    EXPECT_EQ(s.Row(24).substr(0, 42), "MISTAKE -  An error No 68/0 - press <ESC> ") << s.Dump();
    Scenario x(apps::PortprogProfile());
    x.WriteConfig();
    x.serial.FailOpen(kDeviceUnavailable);
    EXPECT_EQ(x.Run("{ESC}x"), RunEnd::kExit);
    EXPECT_TRUE(x.Seen(23, 2, "Enter Option [ ]"));
    EXPECT_EQ(x.farewell, "End of Program");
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
    // Message 66 ("   ") overwrites the start of the separator on row 18; the menu lines
    // overwrite messages 67 and 68 on rows 19 and 20.
    EXPECT_EQ(s.Text(18, 1, 5), "   --");
    EXPECT_EQ(s.Fg(18, 1), 2);
    EXPECT_EQ(s.Fg(18, 4), 1);
    EXPECT_EQ(s.Text(20, 1, 80),
              " Generate_a_network_configuration   Quickdial_index   Open_channels  eXit       ");
}

TEST(MainScreen, ClockTicksWhileWaiting) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.keys.PushWait(5);
    s.Run("");
    EXPECT_EQ(s.Text(1, 70, 8), "10:30:07");
}

TEST(MainScreen, UnknownLettersAndEscReask) {
    for (const frame::Profile* p : {&apps::PortprogProfile(), &apps::MobprogProfile()}) {
        Scenario s(*p);
        s.WriteConfig();
        // Letters of no option (for mobprog also portprog's own E, O and Q) start nothing.
        const std::string keys = p == &apps::PortprogProfile() ? "DSZ5{ESC}{UP}" : "DSEOQ{ESC}";
        EXPECT_EQ(s.Run(keys), RunEnd::kScriptEnded);
        int opens = s.serial.OpenCount();
        EXPECT_TRUE(s.keys.Empty());
        // From the first main screen on, no other screen was shown.
        const auto& frames = s.recorder.frames;
        auto first = std::find_if(frames.begin(), frames.end(), [](const auto& f) {
            return f[3].rfind("Prompts are placed within brackets", 0) == 0;
        });
        ASSERT_NE(first, frames.end());
        for (auto f = first; f != frames.end(); ++f)
            EXPECT_EQ((*f)[3].substr(0, 34), "Prompts are placed within brackets") << p->name;
        EXPECT_EQ(s.Text(23, 2, 16), "Enter Option [ ]");
        EXPECT_EQ(s.Run("X"), RunEnd::kExit);
        EXPECT_EQ(opens, p == &apps::PortprogProfile() ? 1 : 0);
    }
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
    EXPECT_EQ(s.Run("xq"), RunEnd::kExit);
    EXPECT_TRUE(s.Seen(1, 1, "Date : 22 Dez 26"));
    EXPECT_TRUE(s.Seen(19, 1, "m3"));  // the menu lines came from the file too
}

TEST(OverrideFile, LongMistakeTextIsCutToRow24) {
    // A longer head and an 88-character text from the file: the line keeps its tail on row 24.
    const std::string text =
        "CONFIG VTR is not in this directory - copy it here from the "
        "workshop disk or run VTRPASS";
    Scenario s(apps::PortprogProfile());
    s.WriteFile("pstring2.txt", OverrideFile(s.profile, {{49, text}, {171, "*** MISTAKE *** "}}));
    EXPECT_EQ(s.Run("x"), RunEnd::kScriptEnded);
    EXPECT_EQ(s.Row(24), "*** MISTAKE *** " + text.substr(0, 48) + " - press <ESC>  ");
    EXPECT_EQ(s.Row(25), std::string(80, ' '));
}

TEST(OverrideFile, MobprogReadsItsOwnFile) {
    Scenario s(apps::MobprogProfile());
    s.WriteConfig();
    s.WriteFile("pstring2.txt", OverrideFile(apps::PortprogProfile(), {{205, "Q"}}));
    s.WriteFile("MSTRING1.TXT", OverrideFile(s.profile, {{3, "Mobile menu"}}, "Dez"));
    EXPECT_EQ(s.Run("x"), RunEnd::kExit);
    EXPECT_TRUE(s.Seen(19, 1, "Mobile menu"));
    EXPECT_TRUE(s.Seen(1, 1, "Date : 22 Dez 26"));
}

}  // namespace
}  // namespace vtr::test
