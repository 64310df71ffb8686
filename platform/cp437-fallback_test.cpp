// The stand-ins of code page 437 characters where the locale is not UTF-8.
#include "platform/cp437-fallback.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace vtr::platform {
namespace {

Fallback Line(char c) {
    return {Fallback::kLineDrawing, c};
}
Fallback Ascii(char c) {
    return {Fallback::kAscii, c};
}

TEST(Cp437Fallback, CharactersTheScreensShow) {
    // clang-format off
    const std::pair<int, Fallback> cases[] = {
        // Single and double lines, corners, tees and crosses alike.
        {196, Line('q')}, {205, Line('q')}, {179, Line('x')}, {186, Line('x')},
        {218, Line('l')}, {201, Line('l')}, {214, Line('l')}, {213, Line('l')},
        {191, Line('k')}, {187, Line('k')}, {183, Line('k')}, {184, Line('k')},
        {192, Line('m')}, {200, Line('m')}, {211, Line('m')}, {212, Line('m')},
        {217, Line('j')}, {188, Line('j')}, {189, Line('j')}, {190, Line('j')},
        {195, Line('t')}, {204, Line('t')}, {198, Line('t')}, {199, Line('t')},
        {180, Line('u')}, {185, Line('u')}, {181, Line('u')}, {182, Line('u')},
        {194, Line('w')}, {203, Line('w')}, {209, Line('w')}, {210, Line('w')},
        {193, Line('v')}, {202, Line('v')}, {207, Line('v')}, {208, Line('v')},
        {197, Line('n')}, {206, Line('n')}, {215, Line('n')}, {216, Line('n')},
        // Shades, blocks, arrows.
        {176, Line('a')}, {177, Line('a')}, {178, Line('a')}, {219, Line('0')}, {223, Line('0')},
        {254, Line('0')}, {24, Line('-')}, {25, Line('.')}, {26, Line('+')}, {27, Line(',')},
        {30, Line('-')}, {31, Line('.')}, {16, Line('+')}, {17, Line(',')},
        // Symbols the set has.
        {248, Line('f')}, {241, Line('g')}, {249, Line('~')}, {7, Line('~')}, {156, Line('}')},
        {227, Line('{')}, {243, Line('y')}, {242, Line('z')}, {4, Line('`')},
        // Letters without their accents, look-alikes, blanks.
        {128, Ascii('C')}, {130, Ascii('e')}, {142, Ascii('A')}, {154, Ascii('U')},
        {164, Ascii('n')}, {225, Ascii('B')}, {174, Ascii('<')}, {175, Ascii('>')},
        {246, Ascii('/')}, {253, Ascii('2')}, {127, Ascii('^')}, {0, Ascii(' ')},
        {255, Ascii(' ')}, {171, Ascii('?')}, {'A', Ascii('A')}, {'~', Ascii('~')},
    };
    // clang-format on
    for (const auto& [code, want] : cases) {
        Fallback got = Cp437Fallback(static_cast<uint8_t>(code));
        EXPECT_EQ(got, want) << code << ": " << got.kind << " '" << got.ch << "'";
    }
}

TEST(Cp437Fallback, EveryCodeHasAStandInTheTerminalCanTake) {
    // The letters of the line-drawing set curses names (ACS_*).
    const std::string letters = "lmkjtuvwqxn`afgh~,+.-0ios{|}pryz";
    for (int code = 0; code < 256; ++code) {
        Fallback f = Cp437Fallback(static_cast<uint8_t>(code));
        EXPECT_GE(f.ch, ' ') << code;
        EXPECT_LE(f.ch, '~') << code;
        if (f.kind == Fallback::kLineDrawing) {
            EXPECT_NE(letters.find(f.ch), std::string::npos) << code;
        }
        // Every box-drawing character of the code page goes through the set.
        char32_t u = Cp437ToUnicode(static_cast<uint8_t>(code));
        if (u >= 0x2500 && u <= 0x259F) {
            EXPECT_EQ(f.kind, Fallback::kLineDrawing) << code;
        }
    }
}

}  // namespace
}  // namespace vtr::platform
