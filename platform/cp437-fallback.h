#pragma once
// How a code page 437 character is drawn where the locale's character set is not UTF-8
// (LANG=C, a serial console) and its Unicode equivalent cannot be sent: lines, corners, tees,
// crosses, shades, blocks, arrows and a few symbols through the terminal's line-drawing set
// (single and double lines alike, as that set has only single ones), every other character
// as an ASCII stand-in: the letter without its accent, a look-alike, '?' only where nothing
// is near.
#include <cstdint>

namespace vtr::platform {

struct Fallback {
    enum Kind : uint8_t { kAscii, kLineDrawing };
    Kind kind;
    // The ASCII character, or the character of the line-drawing set by its VT100 letter (the
    // letters of terminfo's acsc: 'q' a horizontal line, 'l' an upper left corner ...).
    char ch;
    bool operator==(const Fallback&) const = default;
};

Fallback Cp437Fallback(uint8_t code);

}  // namespace vtr::platform
