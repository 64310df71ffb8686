#pragma once
// The in-place field editor of the box screens: typing at the cursor (which stands on the first
// character of the cleared field), without brackets or prompt.
#include <string>

#include "screen/kit.h"

namespace vtr::frame {

// Input kinds: 3 digits and never empty, 5 digits, 6 hex digits (upper-cased), 1 and 4 any
// printable character (upper-cased); other kinds take any printable character as typed.
// Returns the typed text, kEscapeAnswer for ESC (see Escaped). A field of length 1 returns at its
// first character.
std::string EditField(Kit& kit, int length, int kind);

}  // namespace vtr::frame
