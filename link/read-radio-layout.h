#pragma once
// The screen of the R option as data: the labels, the values and where each value comes from
// in the replies, and what differs between the variants.
#include <string>
#include <vector>

#include "link/read-radio.h"

namespace vtr::link {

// A label: a message (when `message` is not 0) followed by a fixed text of the program.
struct ScreenLabel {
    int row, col, colour;
    int message;
    std::string fixed;
};

enum class ValueKind {
    kText,            // the characters as they stand
    kDecimal,         // hex digits shown in decimal, zero-padded to `width`
    kDecimalNonZero,  // the same, nothing when 0
    kSerialHex,       // 6 hex digits in decimal (single precision), nothing when "F" first
    kCategory,        // the character 16 codes above the one at the position
    kHexChars,        // hex pairs shown as the characters they code
    kDirectory,       // prefix pair and ident word: "200/1001", " ST/0001"
    kTelephone,       // 14 digits, kind from the bit `width` of the category byte
    kFlag,            // the Yes or No letter for binary digit `width` of the flags byte
    kDataSpeed,       // "9600" or "1200" when the data flag is set
};

// Where a value's label stands: the label of the layout at row and column (none at row 0);
// `part` 1 or 2 takes the first or the second of two labels in one text ("IBI -     GBI -"),
// split after the first "-" that a blank follows.
struct LabelPlace {
    int row = 0, col = 0;
    int part = 0;
};

struct ValueField {
    int row, col;
    size_t pos, length;  // in the reply, from 1
    ValueKind kind;
    int width = 0;
    // What the value is, and its labels: the heading over its table, the label by it (or,
    // where the screen shows none there, `message`).
    ReadItem item = ReadItem::kSoftware;
    int index = 0;
    LabelPlace heading = {}, label = {};
    int message = 0;
};

struct Box {
    int col, row, width, height;
};

struct ReadLayout {
    char interrogation;  // the first command sent: R (identity) or A (image)
    bool readsIdentity;  // R first, then A on the same opening
    Box box;
    std::vector<ScreenLabel> labels;
    std::vector<ValueField> identityValues;  // from the R reply
    std::vector<ValueField> imageValues;     // from the A reply
    int noReplyMessage;
    bool checksUnformatted;  // an image of exactly 5 characters: no personality
};

// Positions in the personality image reply of the category and flags bytes.
constexpr size_t kCategoryPos = 248;
constexpr size_t kFlagsPos = 252;

}  // namespace vtr::link
