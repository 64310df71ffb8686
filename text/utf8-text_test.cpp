// UTF-8 as hand-written text files are read: what is valid, how many characters, control
// characters.
#include "text/utf8-text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtr::frame {
namespace {

TEST(Utf8Text, ValidSequencesCountAndBrokenOnesAreRefused) {
    struct Case {
        std::string bytes;
        std::optional<size_t> characters;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"", 0},
                                     {"bench 2", 7},
                                     {"M\xC3\xBCller", 6},            // ü
                                     {"\xE2\x82\xAC 5", 3},           // €
                                     {"\xF0\x9F\x93\xBB", 1},         // a 4-byte character
                                     {"\xF4\x8F\xBF\xBF", 1},         // U+10FFFF, the last
                                     {"M\xFCller", std::nullopt},     // Latin-1 ü
                                     {"\xC3", std::nullopt},          // cut short at the end
                                     {"\xE2\x82 5", std::nullopt},    // cut short before a blank
                                     {"\xC0\xAF", std::nullopt},      // overlong '/'
                                     {"\xE0\x80\xAF", std::nullopt},  // overlong '/', 3 bytes
                                     {"\xED\xA0\x80", std::nullopt},  // a surrogate
                                     {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
                                     {"\xBF", std::nullopt},         // a continuation byte alone
                                     {"\xFF\xFE", std::nullopt}}) {  // a UTF-16 byte-order mark
        EXPECT_EQ(Utf8Characters(c.bytes), c.characters) << c.bytes;
    }
}

TEST(Utf8Text, ControlCharactersIncludeDelAndC1) {
    for (const char* text : {"a\x01", "a\x1b[2J", "a\x7f",
                             "a\xC2\x9B"
                             "2J",
                             "\xC2\x80"})
        EXPECT_TRUE(HasControlCharacter(text)) << text;
    for (const char* text : {"", "Bench 2 (back room)", "M\xC3\xBCller", "\xC2\xA0"})
        EXPECT_FALSE(HasControlCharacter(text)) << text;
}

// Each length's first and last code point, encoded and read back as themselves.
TEST(Utf8Text, CodePointsAtEachLengthsEdgesGoThereAndBack) {
    struct Case {
        uint32_t code;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{{0x00, std::string(1, '\0')},
                                           {0x7F, "\x7F"},
                                           {0x80, "\xC2\x80"},
                                           {0x7FF, "\xDF\xBF"},
                                           {0x800, "\xE0\xA0\x80"},
                                           {0xFFFF, "\xEF\xBF\xBF"},
                                           {0x10000, "\xF0\x90\x80\x80"},
                                           {0x10FFFF, "\xF4\x8F\xBF\xBF"}}) {
        SCOPED_TRACE(c.code);
        std::string out = "x";
        AppendUtf8(out, c.code);
        EXPECT_EQ(out, "x" + c.bytes);
        const Utf8Decoded d = DecodeUtf8At(out, 1);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.length, c.bytes.size());
    }
    EXPECT_EQ(DecodeUtf8At("\xC0\x80", 0).length, 0u);  // an overlong NUL
    EXPECT_EQ(DecodeUtf8At("\xE2\x82", 0).length, 0u);  // cut short
    EXPECT_EQ(DecodeUtf8At("a", 1).length, 0u);         // past the end
}

}  // namespace
}  // namespace vtr::frame
