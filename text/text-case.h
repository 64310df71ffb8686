#pragma once
// Letter case and blanks of the short texts the programs take and tell: names typed or given
// on the command line, key letters, captions and mistakes cut out of the screen's texts. The
// letters are ASCII's alone, as the line editor upper-cases them, whatever the locale.
#include <string>
#include <string_view>

namespace vtr::frame {

// A key code or character in capitals: a-z as A-Z, any other code as it is.
int UpperLetter(int c);
// The text with each of its letters in capitals (UpperLetter).
std::string Upper(std::string text);
// The text without the characters of `blanks` at either end (by default the blank alone);
// empty when it holds nothing else.
std::string Trimmed(std::string_view text, std::string_view blanks = " ");

}  // namespace vtr::frame
