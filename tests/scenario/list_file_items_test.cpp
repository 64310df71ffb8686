// The quickdial list read from a radio keeps every entry in its place: an entry the radio sends
// with a line feed or a CR in it is no quickdial entry (written as it stood, it would split its
// line in two and move every later entry one place), so the upload stops there with the entries
// before it read.
#include <gtest/gtest.h>

#include "fleet/quickdial-list.h"
#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

TEST(ListFileItems, AnEntryWithALineBreakStopsTheUploadAndTheFileKeepsItsPlaces) {
    for (const char* entry : {"5\n6", "7\r8"}) {
        RadioFixture b;
        b.radio.State().quickdial[3] = "789";
        b.radio.State().quickdial[4] = entry;
        b.radio.State().quickdial[98] = "99";
        b.s.Run("QQD\rU{ESC}S");
        EXPECT_TRUE(b.s.Seen(24, 1, "MISTAKE -  Portable gave an unreadable reply - V"));
        const std::string file = b.s.ReadFile("QD.QDL");
        EXPECT_NE(file.find("\r\n004 789\r\n005 \r\n"), std::string::npos) << file;
        const fleet::QuickdialList back = fleet::ParseQuickdialFile(file);
        EXPECT_EQ(back.Entry(4), "789");
        EXPECT_EQ(back.Entry(5), "");
        EXPECT_EQ(back.Entry(99), "");
    }
}

}  // namespace
}  // namespace vtr::test
