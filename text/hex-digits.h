#pragma once
// Hexadecimal numbers as the programs read them from replies, S-records, master channel files
// and typed fields: digits 0-9, A-F and a-f, the first the most significant. Where they differ
// is a character that is no digit: a typed field refuses the whole text, a reply's field ends
// its number there, a master channel line or an alternative networks reply reads it as 0.
#include <string_view>

namespace vtr::frame {

// What a character that is no hex digit does to the number.
enum class BadHexDigit {
    kRefusesText,  // the text reads as no number: -1
    kEndsNumber,   // the number is the digits before it (none: 0)
    kReadsZero,    // it reads as the digit 0
};

// One digit's value, 0-15; -1 for any other character.
int HexDigitValue(char c);

// The text's digits as one number; an empty text gives 0. At most 15 digits.
long ReadHex(std::string_view text, BadHexDigit bad);

}  // namespace vtr::frame
