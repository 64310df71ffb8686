// The save of an editor's file with its saving line.
#include "screen/list-file.h"

#include <gtest/gtest.h>

#include "tests/scenario/harness.h"

namespace vtr::frame {
namespace {

TEST(ListFile, SavingLineInYellowThenTheFileAndThePause) {
    test::Rig rig;
    Kit kit(rig.platform);
    for (int column : {1, 2}) {
        rig.screen.Clear();
        kit.Colour(3, 1);
        const double start = rig.clock.Elapsed();
        ASSERT_TRUE(SaveListFile(kit, "Saving TEST.QDL", "TEST.QDL", "one\r\n", column));
        EXPECT_EQ(rig.ReadFile("TEST.QDL"), "one\r\n");
        EXPECT_EQ(rig.Text(23, column, 16), "Saving TEST.QDL ");
        EXPECT_EQ(rig.Fg(23, column), 14);
        EXPECT_EQ(rig.Bg(23, column), 0);
        EXPECT_EQ(rig.screen.Attr(), 0x07);  // white on black for what follows
        EXPECT_DOUBLE_EQ(rig.clock.Elapsed() - start, 2.0);
    }
    EXPECT_EQ(rig.Text(23, 1, 1), " ");  // the line from column 2 leaves column 1 alone
}

}  // namespace
}  // namespace vtr::frame
