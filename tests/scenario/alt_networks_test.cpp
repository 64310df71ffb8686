// The additional networks option of both programmers, run whole against the simulated radio:
// the editor and its limits, the ".ATL" file, the write with its table marker or the delete
// form, the refusal of an unfilled table, and the read back.
#include <gtest/gtest.h>

#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

const std::string kStx = "\x02";
const std::string kEtx = "\x03";

// Editor keys for network 2 national 2/5/3 and networks 3-7 regional 7F/4/4 (one-character
// fields take their key without Enter).
const std::string kMixedKeys = "1532\r" + [] {
    std::string k;
    for (int n = 3; n <= 7; ++n) k += "0447F\r";
    return k;
}();
const std::string kMixedForm =
    "8253"
    "7F44"
    "7F44"
    "7F44"
    "7F44"
    "7F44";

// The four entries of a network's row as the screen shows them.
std::string EntriesOnRow(const Scenario& s, int row) {
    return s.Text(row, 23, 4) + s.Text(row, 33, 4) + s.Text(row, 43, 4) + s.Text(row, 53, 5);
}

std::string MixedFile() {
    std::string f = " 1 \r\n 5 \r\n 3 \r\n 2 \r\n";
    for (int n = 3; n <= 7; ++n) f += " 0 \r\n 4 \r\n 4 \r\n 127 \r\n";
    return f;
}

TEST(AltNetworks, EditSaveWriteAndReadBack) {
    RadioFixture b;
    b.s.Run("ANET1\rE" + kMixedKeys + "SD{ESC}");
    EXPECT_TRUE(b.s.Seen(3, 26, "ADD ALTERNATIVE NETWORKS"));
    EXPECT_TRUE(b.s.Seen(18, 28, "New File - NET1.ATL"));
    EXPECT_TRUE(b.s.Seen(23, 2, "==========SAVING========== NET1.ATL"));
    EXPECT_TRUE(b.s.Seen(23, 2, "=======DOWNLOADING ALTERNATIVE NET/OPID's======="));
    EXPECT_EQ(b.s.ReadFile("NET1.ATL"), MixedFile());
    EXPECT_EQ(b.Wire(), kStx + "W" + kMixedForm + "5AA5" + kEtx);
    EXPECT_TRUE(b.OnMainScreen());

    // A new file, filled from the radio, saved: the same file.
    b.s.serial.ClearLog();
    b.s.Run("ANET2\rUS");
    EXPECT_EQ(b.Wire(), kStx + "L" + kEtx + "\r\n");
    EXPECT_EQ(b.s.ReadFile("NET2.ATL"), MixedFile());
    EXPECT_EQ(b.s.Text(6, 22, 39), "Nat/Reg     Lz         La      NET/OPID");
    EXPECT_EQ(b.s.Text(8, 4, 13), "Network No 2 ");
    EXPECT_EQ(EntriesOnRow(b.s, 8), " [1] [5] [3] [02]") << b.s.Dump();
    EXPECT_EQ(EntriesOnRow(b.s, 13), " [0] [4] [4] [7F]");
    EXPECT_EQ(b.s.Fg(8, 25), 7);
    EXPECT_EQ(b.s.Fg(8, 24), 3);
}

TEST(AltNetworks, MarkerFromTheSiteSettingsAndTheFileReadBack) {
    RadioFixture b;
    b.s.WriteFile("NET1.ATL", MixedFile());
    b.s.site.tableMarker = 0x1234;
    b.s.Run("ANET1\rD");
    EXPECT_TRUE(b.s.Seen(18, 28, "Existing File - NET1.ATL"));
    EXPECT_EQ(b.Wire(), kStx + "W" + kMixedForm + "1234" + kEtx);
    EXPECT_EQ(b.radio.State().altNetworks, kMixedForm + "1234");
}

TEST(AltNetworks, EmptyTableIsWrittenAsTheDeleteForm) {
    RadioFixture b;
    b.radio.State().altNetworks = kMixedForm + "5AA5";
    b.s.Run("ANONE\rD");
    EXPECT_TRUE(b.s.Seen(23, 2, "=======DELETING ALL ALTERNATIVE NET/OPIDs======="));
    EXPECT_EQ(b.Wire(), kStx + "W" + std::string(28, '0') + kEtx);
    EXPECT_EQ(b.radio.State().altNetworks, std::string(28, '0'));
    EXPECT_FALSE(b.s.HasFile("NONE.ATL"));  // nothing saved without S
}

TEST(AltNetworks, UnfilledNetOpidIsRefusedAndTheEditorOpens) {
    RadioFixture b;
    // Network 2 filled, then back out of the editor: ESC from entry 5 down to entry 1.
    b.s.Run("ANET3\rE1532\r{ESC}{ESC}{ESC}{ESC}{ESC}D");
    EXPECT_EQ(MistakeRow(b.s, "NET/OPID fields=00 (Copy last one entered)"),
              Mistake("NET/OPID fields=00 (Copy last one entered)"));
    b.s.Run("ANET3\rE1532\r{ESC}{ESC}{ESC}{ESC}{ESC}D{ESC}");
    EXPECT_EQ(b.s.Text(23, 2, 62),
              "Network No 2  Enter National or Regional (1=National) (0 - 1) ");
    EXPECT_EQ(b.s.Bg(8, 25), 7);  // entry 1 current
    EXPECT_EQ(b.Wire(), "");
}

TEST(AltNetworks, NationalFlagDecidesTheMaxima) {
    struct Case {
        std::string keys;
        std::string prompt;  // after the keys
        std::string lz;
    };
    for (const Case& c : {Case{"05", "Network No 2  Enter Lz - (0 - 4) ", "0"},
                          Case{"054", "Network No 2  Enter La - (0 - 4) ", "4"},
                          Case{"15", "Network No 2  Enter La - (0 - 9) ", "5"},
                          Case{"159", "Network No 2  Enter NET/OPID (0 - 03) ", "5"},
                          Case{"0449", "Network No 2  Enter NET/OPID (0 - 7F) ", "4"},
                          Case{"1594\r", "Network No 2  Enter NET/OPID (0 - 03) ", "5"}}) {
        RadioFixture b;
        b.s.Run("ANET5\rE" + c.keys);
        EXPECT_EQ(b.s.Text(23, 2, static_cast<int>(c.prompt.size())), c.prompt) << c.keys;
        EXPECT_EQ(b.s.Text(8, 35, 1), c.lz) << c.keys;
    }
}

TEST(AltNetworks, RadioRefusalsAndSilence) {
    struct Case {
        char letter;  // the command that fails
        char status;  // 0: no reply
        std::string keys;
        std::string text;
    };
    for (const Case& c :
         {Case{'W', '4', "D", "indeterminate error"}, Case{'W', 0, "D", "indeterminate error"},
          Case{'L', 0, "U", "Portable did not reply"}}) {
        RadioFixture b;
        b.s.WriteFile("NET1.ATL", MixedFile());
        Refuse(b.radio, c.letter, c.status);
        b.s.Run("ANET1\r" + c.keys);
        EXPECT_EQ(MistakeRow(b.s, c.text), Mistake(c.text)) << c.keys;
        // The table on the screen is what the file held.
        EXPECT_EQ(b.s.Text(8, 43, 4), " [3]");
    }
}

TEST(AltNetworks, MobprogDifferences) {
    RadioFixture b(true);
    // ESC and an empty name ask again; K writes; R chooses another file and edits it.
    b.s.Run("A{ESC}\rMOB1\rE" + kMixedKeys + "SDRMOB2\r");
    EXPECT_EQ(b.Wire(), kStx + "K" + kMixedForm + "5AA5" + kEtx);
    EXPECT_EQ(b.s.ReadFile("MOB1.ATL"), MixedFile());
    EXPECT_TRUE(b.s.Seen(23, 2, "==========SAVING==========    "));
    EXPECT_TRUE(
        b.s.Seen(20, 1, "  Read      Save     Upload_from_mobile   Download_to_mobile    Edit"));
    EXPECT_EQ(b.s.Text(18, 28, 19), "New File - MOB2.ATL");
    EXPECT_EQ(b.s.Text(23, 2, 62),
              "Network No 2  Enter National or Regional (1=National) (0 - 1) ");

    RadioFixture silent(true);
    silent.radio.faults.silent = "L";
    silent.s.Run("AMOB1\rU");
    EXPECT_EQ(MistakeRow(silent.s, "Mobile did not reply"), Mistake("Mobile did not reply"));
    // The keys of portprog's menu are not mobprog's: F and A ask again.
    RadioFixture keys(true);
    keys.s.Run("AMOB1\rFA");
    EXPECT_EQ(keys.s.Text(23, 2, 16), "Enter Option [ ]");
    // The menu is line 2 of its table: row 20, row 19 left blank.
    EXPECT_EQ(keys.s.Row(20).substr(0, 10), "  Read    ");
    EXPECT_EQ(keys.s.Row(19), std::string(80, ' '));
    EXPECT_EQ(keys.Wire(), "");
}

TEST(AltNetworks, PortprogSaveAsAndAnotherFile) {
    RadioFixture b;
    b.s.WriteFile("NET1.ATL", MixedFile());
    b.s.Run("ANET1\rACOPY\rFNET9\r");
    EXPECT_EQ(b.s.ReadFile("COPY.ATL"), MixedFile());
    EXPECT_TRUE(b.s.Seen(18, 28, "Existing File - COPY.ATL"));
    EXPECT_EQ(b.s.Text(18, 28, 19), "New File - NET9.ATL");
    EXPECT_EQ(b.s.Text(8, 43, 4), " [0]");
    EXPECT_EQ(b.s.Row(20).substr(0, 16), "read_from_File  ");
    EXPECT_EQ(b.s.Fg(20, 11), 14);  // the F: below code 91, as the main menu highlights
    EXPECT_EQ(b.s.Fg(20, 10), 3);
    EXPECT_EQ(b.s.Row(19), std::string(80, ' '));
    // ESC at portprog's file prompt leaves the option.
    RadioFixture leave;
    leave.s.Run("A{ESC}");
    EXPECT_TRUE(leave.OnMainScreen());
}

TEST(AltNetworks, DamagedFilesGoToTheErrorHandlerUntouched) {
    struct Case {
        std::string text;
        std::string error;
    };
    for (const Case& c :
         {Case{" 1 \r\n 5 \r\n", "An error No 62/5"}, Case{" 1 \r\n X \r\n", "An error No 13/5"}}) {
        RadioFixture b;
        b.s.WriteFile("BAD.ATL", c.text);
        b.s.Run("ABAD\r");
        EXPECT_EQ(MistakeRow(b.s, c.error), Mistake(c.error));
        b.s.Run("ABAD\r{ESC}");
        EXPECT_TRUE(b.OnMainScreen());
        EXPECT_EQ(b.s.ReadFile("BAD.ATL"), c.text);
    }
    RadioFixture name;
    name.s.Run("AA/B\r");
    EXPECT_EQ(MistakeRow(name.s, "An error No 52/5"), Mistake("An error No 52/5"));
}

}  // namespace
}  // namespace vtr::test
