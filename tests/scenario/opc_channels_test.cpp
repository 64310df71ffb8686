// The open channels option of portprog, run whole against the simulated radio: the password,
// the editor and its refusals, the ".OPC" file, and the S message with its replies.
#include <gtest/gtest.h>

#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

// The keys up to the file-name prompt answered: the option, its password, then the name CH1, which
// becomes CH1.OPC. The tests append editor or menu keys to it.
const std::string kOpen = "ODEMO12\rCH1\r";
// Numbers 1 to 5 with the refused entries first, then Enter through number 29.
const std::string kEditKeys =
    "E45.0\r45.1\r45.05\r12.5\r99.9875\r600.0125\r456.125\r456.125\rq" + [] {
        // Nine entries are typed but five numbers stay: 45.0 and 45.1 are turned down before
        // 45.05, and 99.9875 and 600.0125 lie 0.0125 outside the 100 to 600 MHz range. The q is
        // number 5, so 24 Enters remain for 6 to 29.
        std::string k;
        for (int n = 6; n <= 29; ++n) k += "\r";
        return k;
    }();

// Adds the trailing space and line end. The leading space or minus sign belongs to the caller's
// text.
std::string Lines(const std::vector<std::string>& numbers) {
    std::string out;
    for (const auto& n : numbers) out += n + " \r\n";
    return out;
}

std::string EditedFile() {
    std::vector<std::string> n = {" 45.05", " 12.5", " 456.125", " 456.125", " 81"};
    // Channels 2 to 9 were only passed with Enter, so both frequencies are 0 and the display
    // character is the channel's digit as a decimal code, 50 for channel 2. The typed q was
    // likewise kept as 81, a capital Q.
    for (int c = 2; c <= 9; ++c) {
        n.push_back(" 0");
        n.push_back(" 0");
        n.push_back(" " + std::to_string('0' + c));
    }
    return Lines(n);
}

TEST(OpenChannels, EditProgramAndSave) {
    RadioFixture b;
    b.s.Run(kOpen + kEditKeys + "DS{ESC}");
    EXPECT_TRUE(b.s.Seen(3, 26, "DEFINE OPEN CHANNEL FREQUENCIES"));
    EXPECT_TRUE(b.s.Seen(23, 1, "  ********** PROGRAMMING OPEN CHANNELS please wait **********"));
    EXPECT_TRUE(b.s.Seen(
        23, 1, "   ***********SAVING OPEN CHANNEL DATA ON DISK******** as filename CH1.OPC"));
    // Frequencies travel as four hex digits counting steps of 0.0125 MHz. The first is raised by
    // number 1: (456.125 + 45.05) / 0.0125 = 40094, 9C9E hex; the second is plain: 456.125 /
    // 0.0125 = 36490, 8E8A hex. Eight unused channels give 64 zeros, then come nine display
    // characters in hex.
    std::string message =
        "\x02S00"
        "9C9E8E8A" +
        std::string(64, '0') +
        "51"
        "3233343536373839\x03";
    ASSERT_EQ(message.size(), 95u);
    EXPECT_EQ(b.Wire(), message);
    // The radio keeps what lies between the S and the ETX: 95 characters less three.
    EXPECT_EQ(b.radio.State().openChannels, message.substr(2, 92));
    EXPECT_EQ(b.s.ReadFile("CH1.OPC"), EditedFile());
    EXPECT_TRUE(b.OnMainScreen());

    // The file read back shows the numbers in the picture, the display characters as they are.
    b.s.Run(kOpen);
    EXPECT_EQ(b.s.Text(5, 18, 3), "I.F");
    EXPECT_EQ(b.s.Text(5, 23, 10), "[ 45.0500]");
    EXPECT_EQ(b.s.Text(5, 48, 10), "[ 12.5000]");
    EXPECT_EQ(b.s.Text(8, 1, 21), "     Open Channel - 1");
    EXPECT_EQ(b.s.Text(8, 23, 10), "[456.1250]");
    EXPECT_EQ(b.s.Text(8, 40, 10), "[456.1250]");
    EXPECT_EQ(b.s.Text(8, 55, 3), "[Q]");
    EXPECT_EQ(b.s.Text(16, 55, 3), "[9]");
    EXPECT_EQ(b.s.Text(18, 28, 23), "Existing File - CH1.OPC");
    EXPECT_EQ(b.s.Fg(5, 24), 7);
    EXPECT_EQ(b.s.Fg(5, 23), 3);
}

TEST(OpenChannels, LowOscillatorStepFlagAndUnusedReceive) {
    RadioFixture b;
    std::vector<std::string> n = {"-45.05", " 6.25", " 456.125", " 0", " 65", " 0", " 460"};
    // Every third number from 5 on is a display character, here 8, 11 and so on to 29.
    for (int k = 8; k <= 29; ++k) n.push_back(k % 3 == 2 ? " 66" : " 0");
    b.s.WriteFile("LOW.OPC", Lines(n));
    b.s.Run("ODEMO12\rLOW\rD");
    EXPECT_EQ(b.s.Text(5, 23, 10), "[-45.0500]");
    // A negative number 1 lowers the first frequency: (456.125 - 45.05) / 0.0125 = 32886, 8076
    // hex. A frequency of 0 is sent as 0000 without that offset, and 460 becomes 36800, 8FC0 hex,
    // still counted in 0.0125 although the step is 6.25.
    EXPECT_EQ(b.Wire().substr(0, 20),
              "\x02S01"
              "8076"
              "0000"
              "0000"
              "8FC0");
}

TEST(OpenChannels, EditorStepsBackAndLeaves) {
    RadioFixture b;
    // Number 2 then back to number 1, then out of the editor to the option menu.
    b.s.Run(kOpen + "E\r{ESC}{ESC}");
    EXPECT_EQ(b.s.Text(20, 1, 44), "[E]dit      [D]ownload    [S]ave    save_[A]");
    EXPECT_EQ(b.s.Text(23, 2, 16), "Enter Option [ ]");
    b.s.Run(kOpen + "E\r");
    EXPECT_EQ(b.s.Text(23, 2, 36), "Enter VCO steps  (6.25 or 12.5)  [  ");
    EXPECT_EQ(b.s.Bg(5, 49), 7);  // number 2 current
    b.s.Run(kOpen + "E\r\r");
    const std::string prompt = "Enter Open Channel 1 (100MHz-600MHz) or <RET> to keep old value [";
    EXPECT_EQ(b.s.Text(23, 2, static_cast<int>(prompt.size())), prompt);
}

TEST(OpenChannels, RadioReplies) {
    struct Case {
        char status;  // 0: silent
        std::string text;
    };
    // The character '0' is a reply and is reported as an error too; the value 0 means no reply at
    // all.
    for (const Case& c : {Case{'4', "Error in programming "}, Case{'1', "indeterminate error"},
                          Case{'0', "indeterminate error"}, Case{0, "Portable did not reply"}}) {
        RadioFixture b;
        Refuse(b.radio, 'S', c.status);
        b.s.Run(kOpen + "D");
        EXPECT_EQ(MistakeRow(b.s, c.text), Mistake(c.text)) << c.text;
    }
}

TEST(OpenChannels, WrongPasswordLeavesSilently) {
    RadioFixture b;
    b.s.Run("OWRONG1\r");
    EXPECT_TRUE(b.OnMainScreen());
    EXPECT_FALSE(b.s.Seen(23, 2, "Enter File Name of Open Channel Descriptors"));
}

TEST(OpenChannels, DamagedFilesGoToTheErrorHandlerUntouched) {
    // A word in place of a number, a file that ends after two of its 29 numbers, and a number
    // beyond single-precision range.
    for (const std::string& text :
         {Lines({" 45.05", " abc"}), Lines({" 45.05", " 12.5"}), Lines({" 1e40"})}) {
        RadioFixture b;
        b.s.WriteFile("BAD.OPC", text);
        b.s.Run("ODEMO12\rBAD\r{ESC}");
        // Only the start of the message is compared, so the error number may differ between the
        // three files.
        EXPECT_TRUE(b.s.Seen(24, 1, "MISTAKE -  An error No ")) << text;
        EXPECT_TRUE(b.OnMainScreen());
        EXPECT_EQ(b.s.ReadFile("BAD.OPC"), text);
    }
}

}  // namespace
}  // namespace vtr::test
