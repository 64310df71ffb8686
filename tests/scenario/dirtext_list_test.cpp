// The directory text option of portprog, run whole against the simulated radio: editing, the
// ".DRT" file, the X frame to one radio after another and the refusals.
#include <gtest/gtest.h>

#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

std::string NewNames() {
    std::string out;
    for (int n = 1; n <= 20; ++n) out += (n < 10 ? "DR0" : "DR") + std::to_string(n);
    return out;
}

TEST(DirectoryText, EditSaveAndSendToTwoRadios) {
    RadioFixture b;
    b.s.Run("EDT1\rEab\r{ESC}{ESC}SDYN{ESC}");
    EXPECT_TRUE(b.s.Seen(3, 20, "DOWNLOAD DIRECTORY DISPLAY MENU"));
    EXPECT_TRUE(b.s.Seen(18, 28, "New File - DT1.DRT"));
    EXPECT_TRUE(
        b.s.Seen(23, 1, "   ***********SAVING DIRECTORY TEXT ON DISK******** as filename DT1.DRT"));
    EXPECT_TRUE(b.s.Seen(23, 2, "That sent O.K - Send text to another portable (y/n) [ ]"));
    std::string names = "  AB" + NewNames().substr(4);
    std::string file;
    for (int n = 0; n < 20; ++n) file += names.substr(4 * n, 4) + "\r\n";
    EXPECT_EQ(b.s.ReadFile("DT1.DRT"), file);
    std::string frame = "\x02X\xb4" + names + std::string(47, '\xff') + "\x03";
    EXPECT_EQ(b.Wire(), frame + frame);
    EXPECT_EQ(b.radio.State().directoryText[0], "  AB");
    EXPECT_EQ(b.radio.State().directoryText[19], "DR20");
    EXPECT_TRUE(b.OnMainScreen());

    b.s.Run("EDT1\r");
    EXPECT_EQ(b.s.Text(6, 3, 25), "Directory Text -  1  [  A");
    EXPECT_EQ(b.s.Text(6, 25, 5), "  AB]");
    EXPECT_EQ(b.s.Text(15, 40, 27), "Directory Text - 20  [DR20]");
    EXPECT_EQ(b.s.Text(18, 28, 27), "Existing File -     DT1.DRT");
    EXPECT_EQ(b.s.Text(19, 1, 54), "Edit_directory_text     Save_directory_text    save_As");
    EXPECT_EQ(b.s.Text(23, 2, 25), "Enter Option or <ESC> [ ]");
}

TEST(DirectoryText, EditorPrompts) {
    RadioFixture b;
    b.s.Run("EDT1\rE\r");
    EXPECT_EQ(b.s.Text(23, 2, 48), "Enter Text for DR02 or <RET> to keep old value  ");
    EXPECT_EQ(b.s.Bg(7, 25), 7);  // entry 2 current
    EXPECT_EQ(b.s.Bg(6, 25), 0);
}

TEST(DirectoryText, RadioRefusals) {
    struct Case {
        char status;  // 0: silent
        std::string text;
    };
    for (const Case& c :
         {Case{'3', "sumcheck error"}, Case{'0', "unknown command sent to portable"},
          Case{'5', "illegal or faulty eerom"}, Case{0, "Portable did not reply  "}}) {
        RadioFixture b;
        Refuse(b.radio, 'X', c.status);
        b.s.Run("EDT1\rD");
        EXPECT_EQ(MistakeRow(b.s, c.text), Mistake(c.text)) << c.text;
        EXPECT_EQ(b.Frames().size(), 1u);
    }
}

TEST(DirectoryText, CommaOrQuoteInANameStaysOnItsOwnLine) {
    RadioFixture b;
    // Names 1 and 2 typed with a double quote and a comma, saved, and the file opened again.
    b.s.Run("EDT1\rE\"A\rA,B\r{ESC}{ESC}{ESC}S{ESC}");
    std::string file = b.s.ReadFile("DT1.DRT");
    EXPECT_EQ(file.substr(0, 18), "  \"A\r\n A,B\r\nDR03\r\n");
    b.s.Run("EDT1\r");
    EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    // Each line gives its own name, read by the text item rule: the quote opens an item, the
    // comma ends one; the lines after them are not moved.
    EXPECT_EQ(b.s.Text(6, 3, 27), "Directory Text -  1  [   A]");
    EXPECT_EQ(b.s.Text(7, 3, 27), "Directory Text -  2  [   A]");
    EXPECT_EQ(b.s.Text(8, 3, 27), "Directory Text -  3  [DR03]");
    EXPECT_EQ(b.s.Text(15, 40, 27), "Directory Text - 20  [DR20]");
    EXPECT_EQ(b.s.ReadFile("DT1.DRT"), file);
}

TEST(DirectoryText, DamagedFilesGoToTheErrorHandlerUntouched) {
    RadioFixture b;
    std::string text = "AB\r\nCD\r\n";
    b.s.WriteFile("BAD.DRT", text);
    b.s.Run("EBAD\r{ESC}");
    EXPECT_TRUE(b.s.Seen(24, 1, Mistake("An error No 62/7")));
    EXPECT_TRUE(b.OnMainScreen());
    EXPECT_EQ(b.s.ReadFile("BAD.DRT"), text);
}

}  // namespace
}  // namespace vtr::test
