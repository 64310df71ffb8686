// The line editor, the mistake box and the drawing helpers of the screen kit, on the virtual
// screen with scripted keys.
#include "screen/kit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/errors.h"
#include "platform/virtual.h"
#include "tests/scenario/harness.h"

namespace vtr::frame {
namespace {

struct KitFixture : ::testing::Test {
    platform::VirtualClock clock;
    platform::ScriptedKeyboard keys{clock};
    platform::TextScreen screen;
    platform::Files files{"/nonexistent-dir"};
    platform::MemorySerial serial{clock};
    platform::Platform p{screen, keys, clock, files, serial};
    Kit kit{p};

    KitFixture() {
        kit.messages.Set(171, "MISTAKE -  ");
        kit.messages.Set(172, " - press <ESC> ");
    }
    std::string Edit(const std::string& script, int length, int mode,
                     const std::string& prompt = "Enter") {
        keys.Type(script);
        return kit.EditLine(prompt, length, mode);
    }
};

TEST_F(KitFixture, EditLineModesAndKeys) {
    struct Case {
        std::string keys;
        int length;
        int mode;
        std::string result;
    };
    const Case cases[] = {
        {"r", 1, kModeUpper, "R"},                   // one key, no Enter, upper-cased
        {"abc\r", 8, kModeAny, "abc"},               // mode 0 keeps the case
        {"x9y8\r", 4, kModeDecimal, "98"},           // mode 5: digits only
        {"1g2fz\r", 4, kModeHex, "12F"},             // mode 6: hex digits, upper-cased
        {"12*#a3\r", 20, kModeDial, "12*3"},         // mode 8: digits and *
        {"123456789\r", 8, kModeUpper, "12345678"},  // a ninth key is refused
        {"ab{DEL}cd\r", 8, kModeUpper, "CD"},        // Del starts again
        {"abc{LEFT}{BS}d\r", 8, kModeUpper, "AD"},   // Left arrow and Backspace drop a character
        {"{BS}{BS}a\r", 8, kModeUpper, "A"},         // Backspace on an empty field: ignored
        {"ab{DOWN}", 8, kModeUpper, "AB"},           // Down arrow acts as Enter
        {"ab{UP}", 8, kModeUpper, "+"},              // Up arrow acts as ESC
        {"ab{ESC}", 8, kModeUpper, "+"},
        {"{F1}{RIGHT}q\r", 8, kModeUpper, "Q"},    // other extended keys are ignored
        {"pass12\r", 6, kModePassword, "PASS12"},  // mode 1 upper-cases
        {"xy", 1, kModeYesNo, "Y"},                // mode 7: "x" redraws and waits again
        {"n", 1, kModeYesNo, "N"},
        {"\r", 8, kModeUpper, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Edit(c.keys, c.length, c.mode), c.result) << c.keys;
}

TEST_F(KitFixture, EditLineDrawsPromptAndEchoes) {
    keys.Type("ab");
    EXPECT_THROW(kit.EditLine("Enter Option", 8, kModePassword), platform::ScriptEnded);
    EXPECT_EQ(screen.Text(23, 1, 26), " Enter Option [**      ]  ");
    EXPECT_EQ(screen.Col(), 18);  // after two echoes from column 16
    // What the field shows after Backspace, Del and a refused Yes/No answer.
    struct Shown {
        std::string keys;
        int length, mode;
        std::string row;
        int col;
    };
    for (const Shown& c : {Shown{"abc{BS}", 8, kModeUpper, " Enter [AB      ]", 11},
                           Shown{"abc{LEFT}{LEFT}d", 8, kModeAny, " Enter [ad      ]", 11},
                           Shown{"ab{DEL}", 8, kModeUpper, " Enter [        ]", 9},
                           Shown{"x", 1, kModeYesNo, " Enter [ ]", 9}}) {
        keys.Type(c.keys);
        EXPECT_THROW(kit.EditLine("Enter", c.length, c.mode), platform::ScriptEnded);
        EXPECT_EQ(screen.Text(23, 1, static_cast<int>(c.row.size()) + 2), c.row + "  ") << c.keys;
        EXPECT_EQ(screen.Col(), c.col) << c.keys;
    }
    int beeps = 0;
    struct Counter : platform::Display {
        int& n;
        explicit Counter(int& n) : n(n) {}
        double Present(const platform::TextScreen&) override { return 0; }
        void Beep() override { ++n; }
    } counter(beeps);
    screen.SetDisplay(&counter);
    EXPECT_EQ(Edit("abc\r", 2, kModeUpper), "AB");
    EXPECT_EQ(beeps, 1);
    screen.SetDisplay(nullptr);
}

TEST_F(KitFixture, YesNoLettersFollowTheMessages) {
    kit.yes = 'J';
    EXPECT_EQ(Edit("yj", 1, kModeYesNo), "J");
    int flag = 5;
    kit.ParseYesNo("J", flag);
    EXPECT_EQ(flag, 1);
    kit.ParseYesNo("X", flag);
    EXPECT_EQ(flag, 1);
    kit.ParseYesNo("N", flag);
    EXPECT_EQ(flag, 0);
}

TEST_F(KitFixture, MistakeBoxWaitsForEscOnly) {
    // Other keys leave it standing on row 24 in blinking white on blue.
    const std::string line = "MISTAKE -  Portable did not reply - press <ESC> ";
    keys.Type("a\r{UP}");
    EXPECT_THROW(kit.ShowMistake("Portable did not reply"), platform::ScriptEnded);
    EXPECT_EQ(screen.Text(24, 1, 79), line + std::string(79 - line.size(), ' '));
    EXPECT_EQ(screen.At(24, 1).attr, 0x9F);
    EXPECT_EQ(screen.At(24, static_cast<int>(line.size())).attr, 0x9F);
    // ESC takes it away.
    keys.Type("a\r{UP}{ESC}");
    kit.ShowMistake("Portable did not reply");
    EXPECT_TRUE(keys.Empty());
    EXPECT_EQ(screen.Text(24, 1, 79), std::string(79, ' '));
    EXPECT_EQ(screen.At(24, 1).attr, 0x07);
}

TEST(MistakeLine, TextIsCutSoTheLineStaysOnRow24) {
    const std::string head = "MISTAKE -  ", tail = " - press <ESC> ";
    struct Case {
        std::string head, text, tail, line;
    };
    const std::string fits(53, 'a');  // 11 + 53 + 15: the 79 columns exactly
    for (const Case& c : {
             Case{head, "Portable did not reply", tail,
                  "MISTAKE -  Portable did not reply - press <ESC> "},
             Case{head, fits, tail, head + fits + tail},
             Case{head, fits + "b", tail, head + fits + tail},
             Case{head, std::string(300, 'c'), tail, head + std::string(53, 'c') + tail},
             // Override texts with no room left: the head's start and as much tail as fits.
             Case{std::string(70, 'h'), "x", tail, std::string(64, 'h') + tail},
             Case{"M ", "x", std::string(90, 't'), std::string(79, 't')},
             Case{"", "", "", ""},
         }) {
        EXPECT_EQ(MistakeLine(c.head, c.text, c.tail), c.line) << c.text;
        EXPECT_LE(MistakeLine(c.head, c.text, c.tail).size(), 79u);
    }
}

TEST_F(KitFixture, LongMistakeStaysOnRow24) {
    const std::string text =
        "That is a PR260 chan table. Use CHNMAKEx to create a channel table and try again";
    keys.Type("a");
    EXPECT_THROW(kit.ShowMistake(text), platform::ScriptEnded);
    EXPECT_EQ(screen.Text(24, 1, 80), "MISTAKE -  " + text.substr(0, 53) + " - press <ESC>  ");
    EXPECT_EQ(screen.Text(25), std::string(80, ' '));
    EXPECT_EQ(screen.At(24, 80).attr, 0x07);  // column 80 is not the box's
    keys.Type("{ESC}");
    kit.ShowMistake(text);
    EXPECT_EQ(screen.Text(24), std::string(80, ' '));
    EXPECT_EQ(screen.At(24, 79).attr, 0x07);
}

TEST_F(KitFixture, BoxesAndMenuLines) {
    kit.DrawBox(2, 7, 12, 7, 2, 0, 0);
    EXPECT_EQ(screen.At(7, 2).ch, 218);
    EXPECT_EQ(screen.At(7, 3).ch, 196);
    EXPECT_EQ(screen.At(7, 13).ch, 191);
    EXPECT_EQ(screen.At(10, 2).ch, 179);
    EXPECT_EQ(screen.At(14, 2).ch, 192);
    EXPECT_EQ(screen.At(14, 13).ch, 217);
    EXPECT_EQ(screen.At(10, 3).ch, ' ');
    EXPECT_EQ(screen.At(7, 2).attr & 15, 2);

    kit.ShowMenuLineAt("[E]dit_x", 20);
    EXPECT_EQ(screen.At(20, 2).attr & 15, 14);
    EXPECT_EQ(screen.At(20, 3).attr & 15, 3);
    EXPECT_EQ(screen.At(20, 1).attr & 15, 3);

    kit.Colour(7, 0);
    kit.Locate(5, 5);
    kit.PokeText(1, 70, "12:00:00", 7, 0);
    EXPECT_EQ(screen.Row(), 5);
    EXPECT_EQ(screen.Text(1, 70, 8), "12:00:00");

    screen.Poke(3, 3, 'Q', 0x07);
    kit.MarkCell(3, 3);
    EXPECT_EQ(screen.At(3, 3).ch, 'Q');
    EXPECT_EQ(screen.At(3, 3).attr, 0x70);
    EXPECT_EQ(screen.Attr(), 0x07);
}

TEST(ListFiles, SortedGridOfSixteenRowsOfEight) {
    test::Rig rig;
    Kit kit(rig.platform);
    char name[16];
    for (int i = 205; i >= 1; --i) {  // written in reverse order; listed sorted
        std::snprintf(name, sizeof name, "N%03d.%s", i, i % 2 ? "NET" : "net");
        rig.WriteFile(name, "");
    }
    rig.WriteFile("OTHER.FLE", "");
    rig.WriteFile("NETWORK", "");
    rig.WriteFile("A234567890.NET", "");  // too long to type back: not offered
    std::filesystem::create_directory(rig.dir.Path() + "/ADIR.NET");

    EXPECT_EQ(kit.ListFiles("net"), 200);  // the list holds 200 names
    EXPECT_EQ(rig.Text(4, 1, 4), "N001");
    EXPECT_EQ(rig.Text(4, 11, 4), "N002");
    EXPECT_EQ(rig.Text(4, 71, 4), "N008");
    EXPECT_EQ(rig.Text(5, 1, 4), "N009");
    EXPECT_EQ(rig.Text(19, 71, 4), "N128");  // entry 128 is the last one shown
    EXPECT_EQ(rig.Text(20, 1, 4), "    ");

    // No matching file: an empty list and nothing drawn.
    rig.screen.Clear();
    EXPECT_EQ(kit.ListFiles("qdl"), 0);
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(rig.Row(row), std::string(80, ' '));
}

TEST_F(KitFixture, ColourTableIndirection) {
    kit.colours[14] = 4;  // as a vantora.col may set it
    kit.PrintAt(3, 1, 14, "x");
    EXPECT_EQ(screen.At(3, 1).attr & 15, 4);
}

}  // namespace
}  // namespace vtr::frame
