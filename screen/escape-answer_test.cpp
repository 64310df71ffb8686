// Which answers of the line editor and the field editor count as leaving backwards: ESC (and
// the Up arrow in the line editor), and a "+" typed and ended with Enter wherever the mode lets
// it through.
#include "screen/escape-answer.h"

#include <gtest/gtest.h>

#include "screen/edit-field.h"
#include "screen/kit.h"
#include "tests/scenario/harness.h"

namespace vtr::frame {
namespace {

struct EscapeFixture : ::testing::Test {
    test::Rig rig;
    Kit kit{rig.platform};
};

TEST_F(EscapeFixture, LineEditorAnswers) {
    struct Case {
        std::string keys;
        int mode;
        bool escaped;
    };
    const Case cases[] = {
        {"ab{ESC}", kModeUpper, true}, {"ab{UP}", kModeUpper, true},
        {"+\r", kModeUpper, true},     {"+\r", kModeAny, true},
        {"+{DOWN}", kModeAny, true},   {"\r", kModeUpper, false},
        {"++\r", kModeUpper, false},   {"+a\r", kModeUpper, false},
        {"+\r", kModeDecimal, false},  // the mode refuses "+": an empty answer
        {"{ESC}", kModeDecimal, true},
    };
    for (const Case& c : cases) {
        rig.keys.Type(c.keys);
        EXPECT_EQ(Escaped(kit.EditLine("Enter", 8, c.mode)), c.escaped) << c.keys;
    }
}

TEST_F(EscapeFixture, FieldEditorAnswers) {
    struct Case {
        std::string keys;
        int kind;
        bool escaped;
    };
    const Case cases[] = {
        {"ab{ESC}", 2, true}, {"+\r", 2, true},
        {"+a\r", 2, false},   {"+\r", 5, false},  // digits only: an empty answer
        {"{ESC}", 5, true},
    };
    for (const Case& c : cases) {
        rig.keys.Type(c.keys);
        EXPECT_EQ(Escaped(EditField(kit, 8, c.kind)), c.escaped) << c.keys;
    }
}

}  // namespace
}  // namespace vtr::frame
