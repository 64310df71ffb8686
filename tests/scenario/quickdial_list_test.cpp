// The quickdial option of portprog, run whole against the simulated radio: editing and paging,
// the ".QDL" file, the 99 U frames to one radio after another, the 99 V frames back, and a
// radio that stops answering.
#include <gtest/gtest.h>

#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

// A ".QDL" file whose entry n holds texts[n], the others empty.
std::string QdlFile(const std::map<int, std::string>& texts) {
    std::string out;
    for (int n = 1; n <= 99; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d ", n);
        auto it = texts.find(n);
        out += number + (it == texts.end() ? std::string() : it->second) + "\r\n";
    }
    return out;
}

std::string Repeat(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

TEST(Quickdial, EditSaveDownloadAndUploadBack) {
    RadioFixture b;
    // Entries 1 and 2 typed, back up to entry 1 and out of the editor.
    b.s.Run("QQD1\rE12*34\r555\r{ESC}{ESC}{ESC}SDN{ESC}");
    EXPECT_TRUE(b.s.Seen(3, 30, "DOWNLOAD QUICKDIAL MENU "));
    EXPECT_TRUE(
        b.s.Seen(23, 1, " ***********SAVING QUICKDIAL DATA ON DISK******** as filename QD1.QDL"));
    EXPECT_TRUE(b.s.Seen(23, 1, "Downloading Quickdial Number 99   "));
    EXPECT_TRUE(b.s.Seen(23, 2, "That sent O.K - Send quickdial to another portable (y/n)   [ ]"));
    EXPECT_EQ(b.s.ReadFile("QD1.QDL"), QdlFile({{1, "12*34"}, {2, "555"}}));
    std::vector<std::string> frames = b.Frames();
    ASSERT_EQ(frames.size(), 99u);
    EXPECT_EQ(frames[0], "\x02U\x81\x85" + std::string(16, ' ') +
                             "12\x0b"
                             "34\x03");
    EXPECT_EQ(frames[1], "\x02U\x82\x83" + std::string(18, ' ') + "555\x03");
    EXPECT_EQ(frames[98], "\x02U\xe3\x80" + std::string(21, ' ') + "\x03");
    EXPECT_EQ(b.radio.State().quickdial[0], "12*34");
    EXPECT_TRUE(b.OnMainScreen());

    // Read back into a new list and saved: the same file. 99 V frames on one opening.
    b.s.serial.ClearLog();
    int opened = b.s.serial.OpenCount();
    b.s.Run("QQD2\rUS");
    EXPECT_EQ(b.s.serial.OpenCount(), opened + 2);  // start-up, then the upload
    frames = b.Frames();
    ASSERT_EQ(frames.size(), 99u);
    EXPECT_EQ(frames[41], "\x02V\xaa\x03");
    EXPECT_TRUE(b.s.Seen(23, 1, "Reading Quickdial Number 99      "));
    EXPECT_EQ(b.s.ReadFile("QD2.QDL"), b.s.ReadFile("QD1.QDL"));
    EXPECT_EQ(b.s.Text(6, 8, 26), "  1 [12*34               ]");
    EXPECT_EQ(b.s.Fg(6, 8), 3);
    EXPECT_EQ(b.s.Fg(6, 13), 7);
}

TEST(Quickdial, SecondPortableAndStarsFromTheRadio) {
    RadioFixture b;
    b.radio.State().quickdial[4] = "0*1";  // the radio sends it as 0;1
    b.s.Run("QQD1\rU");
    EXPECT_EQ(b.s.Text(10, 8, 12), "  5 [0*1    ");
    b.s.serial.ClearLog();
    b.s.Run("QQD1\rUDYN");
    EXPECT_EQ(b.Frames().size(), 99u + 2 * 99u);
}

TEST(Quickdial, PagingEditingPastTheEndAndThePageKept) {
    RadioFixture b;
    b.s.WriteFile("P.QDL", QdlFile({{21, "2121"}, {99, "9999"}}));
    // Enter through all 99 entries: the last page stays; "0" deletes entry 99 on the way (and
    // the changed list is left unsaved).
    b.s.Run("QP\rE" + Repeat("\r", 98) + "0\r{ESC}NQP\r");
    EXPECT_TRUE(b.s.Seen(14, 48, " 99 [" + std::string(20, ' ') + "]"));  // deleted
    EXPECT_EQ(b.s.Text(6, 8, 5), " 81 [");    // the page of the last run
    EXPECT_EQ(b.s.Text(15, 48, 5), "100 [");  // the unused 100th place
    EXPECT_EQ(b.s.Text(14, 53, 4), "9999");   // the file was not saved
    EXPECT_EQ(b.s.Text(18, 28, 27), "Existing File -      - P.QD");

    // Back from line 1 of page 2 goes to line 20 of page 1; from entry 1 to the menu.
    RadioFixture c;
    c.s.WriteFile("P.QDL", QdlFile({{21, "2121"}}));
    c.s.Run("QP\rE" + Repeat("\r", 20));
    EXPECT_EQ(c.s.Text(6, 8, 9), " 21 [2121");
    EXPECT_EQ(c.s.Bg(6, 13), 7);
    EXPECT_EQ(c.s.Text(23, 2, 20), "No for Quickdial 21,");
    c.s.Run("QP\rE" + Repeat("\r", 20) + "{ESC}");
    EXPECT_EQ(c.s.Text(6, 8, 5), "  1 [");
    EXPECT_EQ(c.s.Text(23, 2, 20), "No for Quickdial 20,");
    c.s.Run("QP\rE{ESC}");
    EXPECT_EQ(c.s.Text(23, 2, 16), "Enter Option [ ]");
}

TEST(Quickdial, RadioFallsSilentInTheMiddleOfTheUpload) {
    RadioFixture b;
    for (int n = 1; n <= 99; ++n) b.radio.State().quickdial[n - 1] = std::to_string(n);
    FallsSilent cut(b.radio, 50);
    b.s.serial.SetPeer(&cut);
    std::map<int, std::string> old;
    for (int n = 1; n <= 99; ++n) old[n] = "7";
    b.s.WriteFile("OLD.QDL", QdlFile(old));
    b.s.Run("QOLD\rU{ESC}S");
    EXPECT_TRUE(b.s.Seen(24, 1, Mistake("Portable did not reply")));
    EXPECT_TRUE(b.s.Seen(23, 1, "Reading Quickdial Number 51      "));
    EXPECT_FALSE(b.s.Seen(23, 1, "Reading Quickdial Number 52"));
    EXPECT_FALSE(b.s.serial.IsOpen());
    std::map<int, std::string> expected = old;
    for (int n = 1; n <= 50; ++n) expected[n] = std::to_string(n);
    EXPECT_EQ(b.s.ReadFile("OLD.QDL"), QdlFile(expected));
}

TEST(Quickdial, DownloadRefusals) {
    struct Case {
        char status;  // 0: silent
        std::string text;
    };
    for (const Case& c : {Case{'4', "Error in programming  "}, Case{0, "Portable did not reply  "},
                          Case{'1', "bad character count"}, Case{'9', "indeterminate error"}}) {
        RadioFixture b;
        Refuse(b.radio, 'U', c.status);
        b.s.Run("QQ\rD");
        EXPECT_EQ(MistakeRow(b.s, c.text), Mistake(c.text)) << c.text;
        EXPECT_EQ(b.Frames().size(), 1u);
        EXPECT_FALSE(b.s.serial.IsOpen());  // closed before the mistake box
    }
}

TEST(Quickdial, DamagedFilesGoToTheErrorHandlerUntouched) {
    RadioFixture b;
    std::string text = QdlFile({}).substr(0, 60);
    b.s.WriteFile("BAD.QDL", text);
    b.s.Run("QBAD\r");
    EXPECT_EQ(MistakeRow(b.s, "An error No 62/8"), Mistake("An error No 62/8"));
    b.s.Run("QBAD\r{ESC}");
    EXPECT_TRUE(b.OnMainScreen());
    EXPECT_EQ(b.s.ReadFile("BAD.QDL"), text);
}

}  // namespace
}  // namespace vtr::test
