// The value of a bracketed field: its colours, the closing bracket and the colour left behind.
#include "screen/bracket-value.h"

#include <gtest/gtest.h>

#include "tests/scenario/harness.h"

namespace vtr::frame {
namespace {

TEST(BracketValue, CurrentAndPlainValuesAndTheColourLeft) {
    test::Rig rig;
    Kit kit{rig.platform};
    const platform::TextScreen& screen = rig.screen;
    struct Case {
        bool current;
        AfterBracket after;
        uint8_t valueAttr, attrLeft;
    };
    for (const Case& c : {Case{true, AfterBracket::kPlain, 0x70, 0x07},
                          Case{false, AfterBracket::kPlain, 0x07, 0x07},
                          Case{true, AfterBracket::kBracket, 0x70, 0x03}}) {
        kit.Colour(14, 1);
        kit.Locate(5, 10);
        ShowBracketValue(kit, "12", c.current, c.after);
        EXPECT_EQ(screen.Text(5, 10, 3), "12]");
        EXPECT_EQ(screen.At(5, 10).attr, c.valueAttr);
        EXPECT_EQ(screen.At(5, 11).attr, c.valueAttr);
        EXPECT_EQ(screen.At(5, 12).attr, 0x03);  // the bracket: cyan on black
        EXPECT_EQ(screen.Col(), 13);
        EXPECT_EQ(screen.Attr(), c.attrLeft) << c.current;
    }
}

}  // namespace
}  // namespace vtr::frame
