#include "text/format.h"

#include <gtest/gtest.h>

namespace vtr::frame {
namespace {

TEST(Format, NumberTexts) {
    EXPECT_EQ(ZeroPad(7, 3), "007");
    EXPECT_EQ(ZeroPad(12345, 4), "2345");
    EXPECT_EQ(ZeroPad(0, 4), "0000");
    EXPECT_EQ(SpacePad(12, 4), "  12");
    EXPECT_EQ(NumText(160), "160");
    EXPECT_EQ(ZeroPadSingle(123456, 6), "123456");
    EXPECT_EQ(ZeroPadSingle(42, 6), "000042");
    EXPECT_EQ(Hex2(10), "0A");
    EXPECT_EQ(Hex4(1023), "03FF");
    EXPECT_EQ(HexValue("0160"), 0x160);
    EXPECT_EQ(HexValue("12G"), -1);
    EXPECT_EQ(HexValue(""), -1);
}

TEST(Format, SingleText) {
    EXPECT_EQ(SingleText(45.05), "45.05");
    EXPECT_EQ(SingleText(456.125), "456.125");
    EXPECT_EQ(SingleText(0.5), ".5");
    EXPECT_EQ(SingleText(-0.25), "-.25");
    EXPECT_EQ(SingleText(12.5000001), "12.5");
    EXPECT_EQ(SingleText(1234567), "1234567");
    // Beyond the range of the plain form, still without an exponent and with every digit
    // (a fixed-size buffer once cut the largest at 31 digits: a number 100 times too small).
    EXPECT_EQ(SingleText(4.56e32), "456000010488422055107657642016768");
    EXPECT_EQ(std::stof(SingleText(3.4e38)), 3.4e38f);
    EXPECT_EQ(SingleText(1.234567e-6), ".000001234567");
    EXPECT_EQ(SingleText(-1.5e-10), "-.00000000015");
}

TEST(Format, FlagTexts) {
    std::string bits = "10110000";
    BitsToMarks(bits, 'Y', 'N');
    EXPECT_EQ(bits, "YNYYNNNN");
    std::string t = "12 3.";
    BlankToF(t);
    EXPECT_EQ(t, "12F3F");
    FToBlank(t);
    EXPECT_EQ(t, "12 3 ");
    EXPECT_TRUE(AllDigits(""));
    EXPECT_TRUE(AllDigits("0123"));
    EXPECT_FALSE(AllDigits("12E4"));
}

}  // namespace
}  // namespace vtr::frame
