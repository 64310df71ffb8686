/*
 * Checks the open channel record: rounding to synthesizer words, the layout of the payload, the
 * entry limits, the screen pictures and the file format in both directions. Expected results are
 * written out as literals, so a change of format shows up even if writer and reader change
 * together. Tests that need a record start from New() and set single numbers, so they share no
 * state.
 */
#include "network/opc-record.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::network {
namespace {

TEST(OpenChannelWords, ReceiveAddsTheIfTransmitDoesNot) {
    // The sum is 501.175 MHz, and 501.175 / 0.0125 = 40094.
    EXPECT_EQ(FrequencyWord(456.125f + 45.05f), 40094);  // 9C9E
    EXPECT_EQ(FrequencyWord(456.125f), 36490);           // 8E8A
    // Halves go to the even neighbour.
    EXPECT_EQ(FrequencyWord(100.00625f), 8000);
    // This is 8001.5 steps and goes up to 8002, while the 8000.5 before it went down to 8000.
    // Rounding halves up would give 8001 there.
    EXPECT_EQ(FrequencyWord(100.01875f), 8002);
    // 900 MHz would be 72000 steps, above the limit of 65535.
    EXPECT_THROW(FrequencyWord(900.0f), RunError);  // beyond 16 bits

    OpenChannelRecord r = OpenChannelRecord::New();
    r.At(1) = 45.05f;
    r.At(2) = 12.5f;
    r.At(3) = 456.125f;  // channel 1 receive
    r.At(4) = 456.125f;  // channel 1 transmit
    r.At(7) = 460.0f;    // channel 2 transmit only: its receive word stays 0000
    r.At(5) = 'Q';
    std::string p = OpenChannelPayload(r);
    ASSERT_EQ(p.size(), 92u);  // with STX, "S" and ETX: 95
    EXPECT_EQ(p.substr(0, 2), "00");
    EXPECT_EQ(p.substr(2, 8), "9C9E8E8A");
    // 460 MHz is 36800 steps, 8FC0 in hex.
    EXPECT_EQ(p.substr(10, 8), "00008FC0");
    // Channels 3 to 9 are unused: seven pairs of eight zeros.
    EXPECT_EQ(p.substr(18, 56), std::string(56, '0'));
    // The display codes start after the flag and nine pairs, at 2 + 9 * 8 = 74. Channel 1 shows
    // 'Q', 51 in hex, in place of its '1'.
    EXPECT_EQ(p.substr(74),
              "51"
              "32"
              "33"
              "34"
              "35"
              "36"
              "37"
              "38"
              "39");
}

TEST(OpenChannelWords, StepFlag) {
    OpenChannelRecord r = OpenChannelRecord::New();
    for (auto [steps, flag] : {std::pair{12.5f, "00"}, {6.25f, "01"}, {0.0f, "01"}}) {
        r.At(2) = steps;
        EXPECT_EQ(OpenChannelPayload(r).substr(0, 2), flag) << steps;
    }
    // The last pass left the steps at 0, which must not disturb the display codes that New() set.
    EXPECT_EQ(OpenChannelPayload(r).substr(74), "313233343536373839");
}

TEST(OpenChannelEntries, ChecksAtSinglePrecision) {
    struct Case {
        int n;
        std::string typed;
        bool accepted;
    };
    // The refused frequencies 99.9875 and 600.0125 lie one 12.5 kHz step outside the limits, and
    // "1e3" is read as 1000. Text without a number reads as 0, which is refused for the I.F but
    // accepted for a frequency.
    for (const Case& c :
         {Case{1, "45.05", true}, Case{1, "-45.05", true}, Case{1, "+45.05", true},
          Case{1, "45.050", true}, Case{1, "45.0", false}, Case{1, "45.1", false},
          Case{1, "abc", false}, Case{2, "6.25", true}, Case{2, "12.5", true},
          Case{2, "6.2", false}, Case{3, "0", true}, Case{3, "100", true}, Case{4, "600", true},
          Case{3, "99.9875", false}, Case{4, "600.0125", false}, Case{6, "1e3", false},
          Case{6, "x", true} /* reads as 0: channel not used */}) {
        EXPECT_EQ(OpcAccepts(c.n, ReadDecimal(c.typed)), c.accepted) << c.n << " " << c.typed;
    }
    // Reading stops at the first character that cannot continue the number, so the unit is
    // ignored.
    EXPECT_EQ(ReadDecimal(" 12.5MHz"), 12.5f);
    EXPECT_EQ(ReadDecimal("-.5"), -0.5f);
    EXPECT_EQ(ReadDecimal("."), 0.0f);
}

TEST(OpenChannelScreen, PictureAndKinds) {
    EXPECT_EQ(PictureText(45.05f), " 45.0500");
    EXPECT_EQ(PictureText(-45.05f), "-45.0500");
    EXPECT_EQ(PictureText(0.0f), "  0.0000");
    EXPECT_EQ(PictureText(-0.0f), "  0.0000");
    EXPECT_EQ(PictureText(600.0125f), "600.0125");
    // "1234.5000" takes nine characters and the picture has eight, hence the "%" in front.
    EXPECT_EQ(PictureText(1234.5f), "%1234.5000");
    OpenChannelRecord r = OpenChannelRecord::New();
    EXPECT_EQ(OpcDisplayText(r, 29), "9");
    EXPECT_EQ(OpcDisplayText(r, 2), "  0.0000");
    EXPECT_EQ(KindOf(27), OpcKind::kReceive);
    EXPECT_EQ(KindOf(28), OpcKind::kTransmit);
    EXPECT_EQ(ChannelOf(28), 9);
    EXPECT_EQ(OpcPlaces()[29].column, 55);
    EXPECT_EQ(OpcPlaces()[29].row, 16);
}

TEST(OpenChannelFile, BothWays) {
    OpenChannelRecord r = OpenChannelRecord::New();
    r.At(1) = -45.05f;
    r.At(2) = 6.25f;
    r.At(3) = 456.125f;
    r.At(4) = 600.0125f;
    r.At(6) = 0.5f;
    std::string text = FormatOpcFile(r);
    // The three lines take 9, 8 and 11 characters; the 29th is the sign position of the fourth.
    EXPECT_EQ(text.substr(0, 29), "-45.05 \r\n 6.25 \r\n 456.125 \r\n ");
    EXPECT_NE(text.find(" 600.0125 \r\n 49 \r\n .5 \r\n"), std::string::npos);
    EXPECT_EQ(ParseOpcFile(text), r);

    r.At(1) = 45.05f;
    EXPECT_EQ(FormatOpcFile(r).substr(0, 9), " 45.05 \r\n");
}

TEST(OpenChannelFile, DamagedFilesRaiseTheirErrors) {
    std::string good = FormatOpcFile(OpenChannelRecord::New());
    std::string badCode = good;
    badCode.replace(badCode.find(" 49 "), 4, " 300 ");
    struct Case {
        std::string text;
        int error;
    };
    // The cut of six characters removes exactly the last line, " 57 \r\n", so the reader runs out
    // at number 29.
    for (const Case& c :
         {Case{"", kInputPastEnd}, Case{good.substr(0, good.size() - 6), kInputPastEnd},
          Case{" 45.05 \r\n 12,5x \r\n", kTypeMismatch}, Case{" 1e39 \r\n", kOverflow},
          Case{badCode, kIllegalFunctionCall}}) {
        try {
            ParseOpcFile(c.text);
            ADD_FAILURE() << "no error for " << c.text.substr(0, 12);
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), c.error) << c.text.substr(0, 12);
        }
    }
}

}  // namespace
}  // namespace vtr::network
