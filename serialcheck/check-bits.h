#pragma once
// The MPT1343 check bits of a radio's electronic serial number: a 38-bit codeword of the
// manufacturer code (8 bits), the model code (4 bits), the serial number (18 bits) and 8 check
// bits, the remainder of the 30 information bits shifted up by 8 places and divided by
// x^8 + x^7 + x^6 + 1, then offset by 196 and XORed with 0x5D.
#include <string_view>

namespace vtr::serialcheck {

constexpr int kModelCode = 1;

// The check-bit byte (0-255). Only the 18 low bits of the serial number enter the codeword.
int CheckBits(int manufacturer, int model, long serial);

// The manufacturer code a mobile belongs to, by the first character of its software version.
int ManufacturerCode(char versionFirst);

// The serial field of the interrogation reply as a number: decimal digits read up to the first
// character that is not one, so "012345" is 12345, "12E4" is 12 (not an exponent) and an empty
// field 0.
long SerialDigits(std::string_view field);

}  // namespace vtr::serialcheck
