/*
 * Checks the exact text NumberLine writes, and that NumberReader takes decimal numbers only.
 */
#include "text/numeric-lines.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::frame {
namespace {

TEST(NumericLines, WrittenForm) {
    EXPECT_EQ(NumberLine(30), " 30 \r\n");
    EXPECT_EQ(NumberLine(-5), "-5 \r\n");
    EXPECT_EQ(NumberLine(0), " 0 \r\n");
}

TEST(NumericLines, ReadsDecimalNumbersOnly) {
    NumberReader ok(" 30 \r\n-5,1.5E2, +7\n2.5D1");
    EXPECT_EQ(ok.Next(), 30);
    EXPECT_EQ(ok.Next(), -5);
    EXPECT_EQ(ok.Next(), 150);
    EXPECT_EQ(ok.Next(), 7);
    EXPECT_EQ(ok.Next(), 25);
    EXPECT_TRUE(ok.AtEnd());
    // strtod by itself would take "0x10", "inf" and "nan"; the reader's own form check refuses
    // them first.
    for (const char* bad : {"0x10", "inf", "nan", "12A", ".", "1E", "--1"}) {
        NumberReader r(bad);
        try {
            r.Next();
            ADD_FAILURE() << bad;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), kTypeMismatch) << bad;
        }
    }
    // The form is valid here; strtod gives infinity, which the reader refuses.
    NumberReader huge("1E999");
    EXPECT_THROW(huge.Next(), RunError);
}

}  // namespace
}  // namespace vtr::frame
