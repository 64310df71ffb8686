#pragma once
// Code page 437, the character set of the DOS text screen, and its Unicode equivalents: in a
// UTF-8 locale the terminal draws every cell through this table (line, shade and arrow
// characters included, never through the terminal's alternate character set), and it maps
// typed characters back in any locale.
#include <cstdint>
#include <optional>

namespace vtr::platform {

// The character shown for a code: 0 is a blank, 1-31 and 127 the DOS glyphs.
char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 code of a typed character, if it has one.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

}  // namespace vtr::platform
