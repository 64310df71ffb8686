// Hexadecimal numbers, and what a character that is no digit does to each kind of reading.
#include "text/hex-digits.h"

#include <gtest/gtest.h>

#include <string>

namespace vtr::frame {
namespace {

TEST(HexDigits, EachReadingOfACharacterThatIsNoDigit) {
    struct Case {
        std::string text;
        long refused, ended, zero;  // kRefusesText, kEndsNumber, kReadsZero
    };
    const Case cases[] = {
        {"0160", 0x160, 0x160, 0x160},
        {"09afAF", 0x09AFAF, 0x09AFAF, 0x09AFAF},
        {"", 0, 0, 0},
        {"12G", -1, 0x12, 0x120},
        {"G1", -1, 0, 0x1},
        {"1 2", -1, 0x1, 0x102},
        {"7FFFFFFF", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        // The characters beside the digit ranges: '/' ':' '@' 'G' '`' 'g'.
        {"/", -1, 0, 0},
        {"9:", -1, 9, 0x90},
        {"@A", -1, 0, 0xA},
        {"FG", -1, 0xF, 0xF0},
        {"`f", -1, 0, 0xF},
        {"fg", -1, 0xF, 0xF0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadHex(c.text, BadHexDigit::kRefusesText), c.refused) << c.text;
        EXPECT_EQ(ReadHex(c.text, BadHexDigit::kEndsNumber), c.ended) << c.text;
        EXPECT_EQ(ReadHex(c.text, BadHexDigit::kReadsZero), c.zero) << c.text;
    }
}

}  // namespace
}  // namespace vtr::frame
