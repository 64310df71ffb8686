// The quickdial file read back with every entry in its place whatever a radio sent: a line
// feed or a CR inside a number read from the radio (written as it stood, it split the line in
// two: every later entry moved one place and the last was lost).
#include <gtest/gtest.h>

#include "fleet/quickdial-list.h"
#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

TEST(ListFileItems, QuickdialNumbersFromTheRadioKeepTheirPlaces) {
    RadioFixture b;
    b.radio.State().quickdial[4] = "5\n6";
    b.radio.State().quickdial[5] = "7\r8";
    b.radio.State().quickdial[6] = "789";
    b.radio.State().quickdial[98] = "99";
    b.s.Run("QQD\rUS");
    const std::string file = b.s.ReadFile("QD.QDL");
    EXPECT_NE(file.find("\r\n005 5 6\r\n006 7 8\r\n007 789\r\n"), std::string::npos) << file;
    const fleet::QuickdialList back = fleet::ParseQuickdialFile(file);
    EXPECT_EQ(back.Entry(5), "5 6");
    EXPECT_EQ(back.Entry(6), "7 8");
    EXPECT_EQ(back.Entry(7), "789");
    EXPECT_EQ(back.Entry(99), "99");
}

}  // namespace
}  // namespace vtr::test
