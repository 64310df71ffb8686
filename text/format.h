#pragma once
// Number and flag texts of the screens and files. The number helpers drop the sign position of
// the plain decimal form; they are meant for values 0 and above.
#include <string>

namespace vtr::frame {

std::string NumText(long value);              // "12"
std::string ZeroPad(long value, int width);   // 7,3 -> "007"; 12345,4 -> "2345"
std::string SpacePad(long value, int width);  // 12,4 -> "  12"
std::string SingleText(double value);         // shortest decimal form at single precision
std::string ZeroPadSingle(double value, int width);
bool AllDigits(const std::string& text);  // also true for ""
void BlankToF(std::string& text);         // blanks and dots become "F"
void FToBlank(std::string& text);         // "F" becomes a blank
void BitsToMarks(std::string& bits, char yes, char no);
std::string Hex2(int value);  // byte as two upper-case hex digits
std::string Hex4(int value);  // 16-bit value as four upper-case hex digits
// Hex digits as a number; -1 when the text is empty or holds anything else.
long HexValue(const std::string& text);

}  // namespace vtr::frame
