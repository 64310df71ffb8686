#pragma once
// What a box of the box screen shows, and what an answer typed into it stores.
#include <string>
#include <string_view>

#include "fleet/fleet-record.h"

namespace vtr::fleet {

// The text of box b at its place: data rate, category letter, number kind, number text, "ST "
// for a status entry, otherwise the value with leading zeros to the box's length.
std::string BoxText(const FleetRecord& fleet, int box);

// A number as the screens print it: its sign position, the digits and one trailing blank.
std::string PrintedNumber(long value);

// The number an answer begins with (blanks, a sign, digits, a decimal point and digits; no
// exponent), rounded to the nearest integer, halves to even; 0 when it begins with none.
long LeadingNumber(std::string_view text);

// The result of an answer typed into box b (an empty answer counts as "0"). For number boxes
// the text is the new number text; for the others `value` is the new fleet value.
struct BoxAnswer {
    bool valid;
    int value;
    std::string text;
};
BoxAnswer ReadBoxAnswer(int box, std::string answer, bool statusEntries);

}  // namespace vtr::fleet
