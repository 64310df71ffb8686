// engterm's start-up, main screen, menu, file lists, prompts and error trap, run whole.
#include <gtest/gtest.h>

#include <optional>

#include "tests/scenario/engterm_harness.h"

namespace vtr::test {
namespace {

using End = EngtermScenario::End;

bool AtMenuPrompt(const EngtermScenario& s) {
    return s.Text(23, 1, 17) == " Enter Option [ ]";
}

TEST(EngtermStartUp, SplashPortAndMainScreen) {
    EngtermScenario s;  // no config.vtr: port 1, no message
    EXPECT_EQ(s.Run(""), End::kScriptEnded);
    EXPECT_TRUE(s.Seen(12, 10, "    ***  VANTORA ENGINEERING TERMINAL Ver 1.00  ***"));
    EXPECT_TRUE(s.Seen(16, 25, "Port Number is COM1:"));
    // The splash box: double line, rows 6 to 14 from column 7, 62 wide, in blue.
    const auto& splash = s.recorder.frames.front();
    EXPECT_EQ(static_cast<uint8_t>(splash[5][6]), 201);
    EXPECT_EQ(static_cast<uint8_t>(splash[13][67]), 188);
    EXPECT_EQ(static_cast<uint8_t>(splash[9][6]), 186);
    ASSERT_TRUE(s.serial.LastOptions());
    const platform::PortOptions o = *s.serial.LastOptions();
    EXPECT_EQ(o.port, 1);
    EXPECT_EQ(o.speed, 19200);
    EXPECT_TRUE(o.rs && o.cs && o.ds && o.cd && o.dt);
    EXPECT_EQ(s.serial.OpenCount(), 1);  // opened and closed once by the main screen
    EXPECT_FALSE(s.serial.IsOpen());
    EXPECT_TRUE(s.serial.Dtr());  // "dt": DTR stays raised after the close

    EXPECT_EQ(s.Text(1, 1, 68),
              "Date : 22 Dec 26   ***    VANTORA ENGINEERING TERMINAL    *** Time :")
        << s.Dump();
    EXPECT_EQ(s.Fg(1, 1), 14);
    EXPECT_EQ(s.Fg(1, 8), 7);
    EXPECT_EQ(s.Fg(1, 20), 14);
    EXPECT_EQ(s.Text(1, 70, 8), "10:30:02");
    // The frame: single line from row 2 to row 18, the tee line on row 16, in blue.
    EXPECT_EQ(s.screen.At(2, 1).ch, 218);
    EXPECT_EQ(s.screen.At(2, 79).ch, 191);
    EXPECT_EQ(s.screen.At(18, 1).ch, 192);
    EXPECT_EQ(s.screen.At(18, 79).ch, 217);
    EXPECT_EQ(s.screen.At(16, 1).ch, 195);
    EXPECT_EQ(s.screen.At(16, 40).ch, 196);
    EXPECT_EQ(s.screen.At(16, 79).ch, 180);
    EXPECT_EQ(s.Fg(16, 79), 1);
    EXPECT_EQ(s.Text(6, 10, 42), "  Prompts are placed within brackets [   ]");
    EXPECT_EQ(s.Fg(6, 12), 2);
    EXPECT_EQ(s.Text(10, 10, 43), "             DEL key to erase all input wit");
    EXPECT_EQ(s.screen.At(11, 23).ch, 27);  // the left arrow of help line 6
    EXPECT_EQ(s.Text(11, 24, 24), " to delete one character");
    // Menu lines from column 3: capitals, digits and blanks in yellow, the rest in cyan.
    EXPECT_EQ(s.Text(20, 3, 57), "  download_a_Channel_table    dowload_configuration_Table");
    EXPECT_EQ(s.Text(21, 3, 65),
              "  download_New_software       download_software_Header       eXit");
    EXPECT_EQ(s.Fg(20, 16), 14);  // C
    EXPECT_EQ(s.Fg(20, 15), 3);   // _
    EXPECT_EQ(s.Fg(20, 5), 3);    // d
    EXPECT_EQ(s.Fg(21, 65), 14);  // X
    EXPECT_TRUE(AtMenuPrompt(s)) << s.Dump();
}

// The splash is presented during its 2-second pause, before any key is read: its colours are
// taken from that first screen.
TEST(EngtermStartUp, SplashColours) {
    struct FirstScreen : platform::Display {
        std::optional<platform::TextScreen> first;
        double Present(const platform::TextScreen& s) override {
            if (!first) first = s;
            return 0;
        }
        void Beep() override {}
    } display;
    EngtermScenario s;
    s.screen.SetDisplay(&display);
    s.Run("");
    ASSERT_TRUE(display.first);
    const platform::TextScreen& splash = *display.first;
    auto fg = [&](int row, int col) { return splash.At(row, col).attr & 15; };
    auto bg = [&](int row, int col) { return (splash.At(row, col).attr >> 4) & 7; };
    EXPECT_EQ(splash.Text(16, 25, 20), "Port Number is COM1:");
    for (auto [row, col] : {std::pair{6, 7}, {14, 68}, {10, 7}, {10, 68}}) {
        EXPECT_EQ(fg(row, col), 1) << row << "," << col;  // the box, blue on black
        EXPECT_EQ(bg(row, col), 0) << row << "," << col;
    }
    EXPECT_NE(splash.At(8, 10).ch, ' ');  // the owner's notice, light grey
    EXPECT_EQ(fg(8, 10), 7);
    EXPECT_NE(splash.At(10, 14).ch, ' ');
    EXPECT_EQ(fg(10, 14), 7);
    EXPECT_EQ(fg(12, 14), 14);  // the title and the port, yellow
    EXPECT_EQ(fg(16, 25), 14);
    EXPECT_EQ(fg(16, 44), 14);
}

TEST(EngtermStartUp, PortFromConfig) {
    for (auto [port, name] : {std::pair{3, "COM3:"}, {4, "COM4:"}, {0, "COM1:"}, {9, "COM1:"}}) {
        EngtermScenario s;
        s.WriteConfig("DEMO12", port);
        s.Run("");
        EXPECT_TRUE(s.Seen(16, 25, std::string("Port Number is ") + name)) << port;
        EXPECT_EQ(s.serial.LastOptions()->port, name[3] - '0') << port;
    }
}

TEST(EngtermMenu, OtherKeysRedrawAndExitEnds) {
    EngtermScenario s;
    s.WriteFile("A.SRF", "S1038E0000\r\n");
    // "q", Enter and ESC ask again; a small "c" opens the channel table option, ESC there
    // rebuilds the main screen (the port is opened and closed again); "x" ends.
    EXPECT_EQ(s.Run("q\r{ESC}c{ESC}x"), End::kExit);
    EXPECT_TRUE(s.Seen(3, 30, "DOWNLOAD CHANNEL TABLE"));
    EXPECT_EQ(s.serial.OpenCount(), 2);
    EXPECT_EQ(s.farewell, "End of Program");
    EXPECT_EQ(s.Text(1, 1, 14), "End of Program");
    EXPECT_EQ(s.Text(1, 70, 8), "        ");  // the clock has stopped with the screen cleared
}

TEST(EngtermOption, TitlesAndPrompts) {
    struct Case {
        std::string key;
        int col;
        std::string title, prompt;
    };
    for (const Case& c :
         {Case{"h", 27, "DOWNLOAD NEW SOFTWARE HEADER", "Enter File Name of Software Header"},
          Case{"t", 27, "DOWNLOAD CONFIGURATION TABLE", "Enter File Name of Configuration Table"},
          Case{"c", 30, "DOWNLOAD CHANNEL TABLE", "Enter File Name of Channel Table"},
          Case{"n", 28, "DOWNLOAD TRUNKING SOFTWARE", "Enter File Name of Software"}}) {
        EngtermScenario s;
        s.WriteFile("ONE.srf", "");  // the extension is matched without regard to case
        s.Run(c.key + "ab");
        EXPECT_EQ(s.Text(3, c.col, static_cast<int>(c.title.size())), c.title) << s.Dump();
        EXPECT_EQ(s.Fg(3, c.col), 14);
        EXPECT_EQ(s.Text(5, 6, 3), "ONE");
        EXPECT_EQ(s.Fg(5, 6), 2);
        // Upper-cased as typed, in a field of 8.
        EXPECT_EQ(s.Row(23),
                  " " + c.prompt + " [AB      ]" + std::string(80 - c.prompt.size() - 12, ' '));
        EXPECT_EQ(s.Text(19, 3, 20), std::string(20, ' '));  // the menu lines are gone
    }
}

TEST(EngtermOption, NinetyFilesListedAsEightyFour) {
    EngtermScenario s;
    for (int i = 1; i <= 90; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.SRF", i);
        s.WriteFile(name, "S1038E0000\r\n");
    }
    s.WriteFile("F090.SRF", SRecords(0x8E00, Pattern(16)));
    s.Run("cf090\r");  // a name not shown can still be chosen
    EXPECT_TRUE(s.Seen(5, 6, "F001      F002      F003      F004      F005      F006      F007"));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(s.Seen(16, 6 + 10 * i, "F0" + std::to_string(78 + i))) << i;
    for (const auto& f : s.recorder.frames)
        for (const auto& row : f) EXPECT_EQ(row.find("F085"), std::string::npos);
    EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), 36u);
    EXPECT_EQ(s.Text(23, 2, 33), "That sent O.K - Press any Key [ ]");
}

TEST(EngtermOption, NoFilesNotFoundRefusedAndBadNames) {
    {
        EngtermScenario s;
        s.Run("c");
        EXPECT_EQ(s.Text(24, 1, 56), "MISTAKE - There are no Data Files to load - press <ESC> ");
        EXPECT_EQ(s.Fg(24, 1), 15);
        EXPECT_EQ(s.Bg(24, 1), 1);
        EXPECT_FALSE(s.Blink(24, 1));
    }
    {
        // The main screen comes back after the message, with the port opened again.
        EngtermScenario s;
        s.Run("c{ESC}");
        EXPECT_EQ(s.serial.OpenCount(), 2);
        EXPECT_TRUE(AtMenuPrompt(s));
        EXPECT_EQ(s.Text(24, 1, 10), std::string(10, ' '));
    }
    {
        // Not found at the software-header prompt: the same option again.
        EngtermScenario s;
        s.WriteFile("SOFT.SRF", SRecords(0x1000, Pattern(16)));
        s.Run("hnone\r");
        EXPECT_EQ(s.Text(24, 1, 73),
                  "MISTAKE - That name was not found. choose another or <ESC> - press <ESC> ");
    }
    {
        EngtermScenario s;
        s.WriteFile("SOFT.SRF", SRecords(0x1000, Pattern(16)));
        s.Run("hnone\r{ESC}");
        EXPECT_EQ(s.Text(3, 27, 28), "DOWNLOAD NEW SOFTWARE HEADER");
        EXPECT_EQ(s.Text(23, 2, 36), "Enter File Name of Software Header [");
    }
    {
        // A refused file at the configuration-table prompt: back to that option's list.
        EngtermScenario s;
        s.WriteFile("SOFT.SRF", SRecords(0x1000, Pattern(16)));
        s.Run("tsoft\r");
        EXPECT_EQ(s.Text(24, 11, 48), "That file does not contain a configuration table");
        EngtermScenario s2;
        s2.WriteFile("SOFT.SRF", SRecords(0x1000, Pattern(16)));
        s2.Run("tsoft\r{ESC}");
        EXPECT_EQ(s2.Text(3, 27, 28), "DOWNLOAD CONFIGURATION TABLE");
        EXPECT_EQ(s2.Text(5, 6, 4), "SOFT");
        EXPECT_EQ(s2.Text(23, 2, 40), "Enter File Name of Configuration Table [");
        EXPECT_TRUE(s2.serial.Sent().empty());
    }
    for (const char* bad : {"a*\r", "..\r", "a?b\r", "c:\r"}) {
        // Wildcards and path characters: error 52 through the error trap, then the same option.
        EngtermScenario s;
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(16)));
        s.Run(std::string("c") + bad);
        EXPECT_EQ(s.Text(24, 1, 43), "MISTAKE - An error No  52/ 0 - press <ESC> ") << bad;
        EngtermScenario s2;
        s2.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(16)));
        s2.Run(std::string("c") + bad + "{ESC}");
        EXPECT_EQ(s2.Text(23, 2, 34), "Enter File Name of Channel Table [") << bad;
    }
}

TEST(EngtermOption, LongRefusalIsCutToRow24) {
    // The refusal is 67 characters: with the box's head and tail it is cut to 79 columns.
    EngtermScenario s;
    s.WriteFile("PR.SRF", "S0030000FC\r\n" + S1(0xEE00, Pattern(16)) + "\r\n");
    s.Run("cpr\r");
    EXPECT_EQ(s.Row(24),
              "MISTAKE - That is a PR260 chan table. Use CHNMAKEx to create a c - press "
              "<ESC>  ");
    EXPECT_EQ(s.Row(25), std::string(80, ' '));
    EngtermScenario after;
    after.WriteFile("PR.SRF", "S0030000FC\r\n" + S1(0xEE00, Pattern(16)) + "\r\n");
    after.Run("cpr\r{ESC}");
    EXPECT_EQ(after.Row(24), std::string(80, ' '));
    EXPECT_EQ(after.Text(23, 2, 34), "Enter File Name of Channel Table [");
}

TEST(EngtermTrap, CableTimeOutEndsTheProgram) {
    EngtermScenario s;
    s.serial.FailOpen(24);
    s.Run("");
    EXPECT_EQ(s.Text(24, 1, 51), "MISTAKE - Mobile Cable not Connected - press <ESC> ");
    EngtermScenario s2;
    s2.serial.FailOpen(24);
    EXPECT_EQ(s2.Run("x{ESC}"), End::kCableNotConnected);  // other keys are ignored by the box
    EXPECT_EQ(s2.farewell, "");
}

TEST(EngtermTrap, PortMissingAtTheMainScreenGoesOn) {
    EngtermScenario s;
    s.serial.FailOpen(68);
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(16)));
    s.Run("{ESC}cchan\r");
    // The main screen went on after the message; the download cannot open the port either.
    EXPECT_TRUE(s.Seen(23, 2, "Enter Option [ ]"));
    EXPECT_EQ(s.Text(24, 1, 43), "MISTAKE - An error No  68/ 0 - press <ESC> ");
    EXPECT_TRUE(s.serial.Sent().empty());
    EngtermScenario s2;
    s2.serial.FailOpen(68);
    s2.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(16)));
    s2.Run("{ESC}cchan\r{ESC}");
    EXPECT_TRUE(AtMenuPrompt(s2)) << s2.Dump();
    EXPECT_EQ(s2.Text(3, 30, 22), "DOWNLOAD CHANNEL TABLE");  // the option's screen stays behind
}

}  // namespace
}  // namespace vtr::test
