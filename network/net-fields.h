#pragma once
// The built-in table that describes the 41 network values: label message, width, limits,
// entry kind and screen place. The label of value n is message 4 + n, so the override file
// can change it. Also the masks of the bit lengths 0-9 that bound Home Area and Home Zone.
#include <array>
#include <string>

#include "screen/message-ids.h"

namespace vtr::network {

enum class EntryKind { kDecimal, kHex };

struct FieldDef {
    int width;  // digits typed and shown
    int min;
    int max;
    EntryKind kind;
    int column;
    int row;
    int promptMessage = 0;  // a prompt of its own; 0: built from the label and the limits
};

// Row n (1-41) of the table.
const FieldDef& Field(int n);
// Message number of the label of value n.
constexpr int LabelMessage(int n) {
    return msg::kNetworkValueLabel1 - 1 + n;
}

// 2^n - 1 for the bit lengths n = 0 to 9.
constexpr std::array<int, 10> kBitMasks = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511};

// The value as the field shows it, exactly `width` characters: hexadecimal padded with "0"
// on the left, decimal right-aligned with blanks.
std::string FieldText(int value, const FieldDef& field);

}  // namespace vtr::network
