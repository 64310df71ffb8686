#include "register/uuid-range.h"

#include <gtest/gtest.h>

namespace vtr::reg {
namespace {

TEST(PrefixEnd, RaisesTheLastCharacter) {
    struct Case {
        std::string prefix;
        std::optional<std::string> end;
    };
    const Case cases[] = {
        {"0a1b2c3d", "0a1b2c3e"},
        {"0a1b-", "0a1b."},
        {"a\x7f", "a\xc2\x80"},                    // past ASCII: a two-byte character
        {"\xc3\xa9", "\xc3\xaa"},                  // é -> ê
        {"x\xed\x9f\xbf", "x\xee\x80\x80"},        // U+D7FF -> U+E000, past the surrogates
        {"x\xf4\x8f\xbf\xbf", "y"},                // U+10FFFF dropped, the one before raised
        {"\xf4\x8f\xbf\xbf\xf4\x8f\xbf\xbf", {}},  // nothing above
        {"", {}},
        {"a\xc3", "a\xc4"},  // half a character: raised as a byte
        {"a\xff", "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrefixEnd(c.prefix), c.end) << c.prefix;
}

TEST(PrefixEnd, EveryTextWithThePrefixIsInItsRange) {
    const std::string prefixes[] = {"0a1b", "a\x7f", "\xc3\xa9", "x\xf4\x8f\xbf\xbf", "%_"};
    const std::string tails[] = {
        "", "\x01", "~", "\x7f", "\xc3\xbf", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf\xf4\x8f\xbf\xbf"};
    for (const std::string& p : prefixes)
        for (const std::string& t : tails) {
            const std::string s = p + t;
            ASSERT_TRUE(PrefixEnd(p));
            EXPECT_GE(s, p);
            EXPECT_LT(s, *PrefixEnd(p)) << p << " + " << t;
        }
}

}  // namespace
}  // namespace vtr::reg
