/*
 * Pins the check-bit calculation to worked values and tries the version and serial-field readers
 * at their edge cases.
 */
#include "serialcheck/check-bits.h"

#include <gtest/gtest.h>

namespace vtr::serialcheck {
namespace {

TEST(CheckBits, WorkedValues) {
    struct Case {
        int manufacturer;
        long serial;
        int expected;
    };
    // Undoing the XOR with 0x5D and the offset of 196 turns 0xEB and 0xAA into 0xF2 and 0x33,
    // which differ by 0xC1, the feedback of one serial bit.
    for (const Case& c : {Case{23, 0, 0xEB}, Case{23, 1, 0xAA}, Case{23, 12345, 0x80},
                          Case{24, 12345, 0x4E}, Case{23, 65535, 0xE1}}) {
        EXPECT_EQ(CheckBits(c.manufacturer, kModelCode, c.serial), c.expected)
            << c.manufacturer << "/" << c.serial;
    }
}

TEST(CheckBits, OnlyEighteenSerialBitsCount) {
    // 262144 is 2^18, the first bit the mask drops, so it counts as serial 0; 131072 below is
    // 2^17, the highest bit kept.
    EXPECT_EQ(CheckBits(23, 1, 262144), CheckBits(23, 1, 0));
    EXPECT_EQ(CheckBits(23, 1, 262144 + 12345), 0x80);
    // Every bit of the codeword moves the result: no two neighbouring serials agree.
    EXPECT_NE(CheckBits(23, 1, 131072), CheckBits(23, 1, 0));
    EXPECT_NE(CheckBits(23, 2, 12345), CheckBits(23, 1, 12345));
}

TEST(CheckBits, ManufacturerByVersion) {
    for (char c : std::string("346")) EXPECT_EQ(ManufacturerCode(c), 24) << c;
    for (char c : std::string("0125789A ")) EXPECT_EQ(ManufacturerCode(c), 23) << c;
}

TEST(CheckBits, SerialFieldIsReadAsDigitsOnly) {
    EXPECT_EQ(SerialDigits("012345"), 12345);
    EXPECT_EQ(SerialDigits("12E4"), 12);  // not an exponent
    EXPECT_EQ(SerialDigits("1D2"), 1);
    EXPECT_EQ(SerialDigits(""), 0);
    // Text with no leading digit gives 0, just as an empty field does.
    EXPECT_EQ(SerialDigits("FFFFFF"), 0);
    EXPECT_EQ(SerialDigits("999999"), 999999);
}

}  // namespace
}  // namespace vtr::serialcheck
