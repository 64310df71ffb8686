#pragma once
// The answer the editors give when the operator leaves a prompt or a field backwards. The line
// editor of row 23 (Kit::EditLine) returns "+" for ESC and for the Up arrow, the field editor of
// the box screens (EditField) "+" for ESC. A "+" typed and ended with Enter comes back as the
// same text, so wherever the editor's mode lets a "+" through, typing it leaves as ESC does.
// Callers ask Escaped rather than compare with the text themselves.
#include <string>

namespace vtr::frame {

inline constexpr char kEscapeAnswer[] = "+";

// True for the answer of ESC (and of the Up arrow in the line editor, and of a typed "+" with
// Enter).
inline bool Escaped(const std::string& answer) {
    return answer == kEscapeAnswer;
}

}  // namespace vtr::frame
