#include "network/alt-table.h"

#include "text/format.h"
#include "text/hex-digits.h"
#include "text/numeric-lines.h"

namespace vtr::network {

namespace {

constexpr AltKind D = AltKind::kDecimal;
constexpr AltKind H = AltKind::kHex;

// Maxima of LZ, LA and NET/OPID (fields 2-4) for a national and a regional network.
constexpr std::array<int, kAltFields + 1> kNationalMaximum = {0, 1, 9, 9, 3};
// Index 0 is a filler in both arrays, so that field numbers 1 to 4 index them directly.
constexpr std::array<int, kAltFields + 1> kRegionalMaximum = {0, 1, 4, 4, 127};

// The character at index as one hexadecimal digit; 0 for anything else, and beyond the text.
int HexDigitValue(std::string_view text, size_t index) {
    if (index >= text.size()) return 0;
    return static_cast<int>(frame::ReadHex(text.substr(index, 1), frame::BadHexDigit::kReadsZero));
}

// The mask keeps the index within the sixteen digits.
char HexDigit(int value) {
    return "0123456789ABCDEF"[value & 15];
}

}  // namespace

const std::array<AltEntryLayout, kAltEntries + 1>& AltLayout() {
    // width, maximum, kind, column, row, field
    static const std::array<AltEntryLayout, kAltEntries + 1> table = {{
        {0, 0, D, 0, 0, 0},     {1, 1, D, 23, 8, 1},  {1, 9, D, 33, 8, 2},  {1, 9, D, 43, 8, 3},
        {2, 127, H, 53, 8, 4},  {1, 1, D, 23, 9, 1},  {1, 9, D, 33, 9, 2},  {1, 9, D, 43, 9, 3},
        {2, 127, H, 53, 9, 4},  {1, 1, D, 23, 10, 1}, {1, 9, D, 33, 10, 2}, {1, 9, D, 43, 10, 3},
        {2, 127, H, 53, 10, 4}, {1, 1, D, 23, 11, 1}, {1, 9, D, 33, 11, 2}, {1, 9, D, 43, 11, 3},
        {2, 127, H, 53, 11, 4}, {1, 1, D, 23, 12, 1}, {1, 9, D, 33, 12, 2}, {1, 9, D, 43, 12, 3},
        {2, 127, H, 53, 12, 4}, {1, 1, D, 23, 13, 1}, {1, 9, D, 33, 13, 2}, {1, 9, D, 43, 13, 3},
        {2, 127, H, 53, 13, 4},
    }};
    return table;
}

// For k = 6 the network is (6 - 1) / 4 + 2 = 3 and the field is 2, so the flag of network 3
// chooses between 9 and 4.
int AltEntryMaximum(const AltTable& table, int k) {
    const AltEntryLayout& row = AltLayout().at(k);
    if (row.field == 1) return row.maximum;
    bool national = table.Field(AltTable::NetworkOf(k), 1) == 1;
    return (national ? kNationalMaximum : kRegionalMaximum)[row.field];
}

bool AltAllZero(const AltTable& table) {
    for (int k = 1; k <= kAltEntries; ++k)
        if (table.Entry(k) != 0) return false;
    return true;
}

bool AltMissingNetOpid(const AltTable& table) {
    // Tested first because an all-zero table also has every NET/OPID at 0, yet it is the valid
    // form for clearing the radio.
    if (AltAllZero(table)) return false;
    for (int n = kAltFirstNetwork; n <= kAltLastNetwork; ++n)
        if (table.Field(n, 4) == 0) return true;
    return false;
}

std::string AltWritePayload(const AltTable& table, int tableMarker) {
    if (AltAllZero(table)) return std::string(28, '0');
    std::string out;
    for (int n = kAltFirstNetwork; n <= kAltLastNetwork; ++n) {
        // The flag is bit 7 above the seven bits of NET/OPID: 2 with the flag set gives 0x82, and
        // LZ 5 and LA 3 complete "8253".
        int byte = table.Field(n, 4) + (table.Field(n, 1) == 1 ? 0x80 : 0);
        out += frame::Hex2(byte);
        out += HexDigit(table.Field(n, 2));
        out += HexDigit(table.Field(n, 3));
    }
    return out + frame::Hex4(tableMarker);
}

AltTable ParseAltReply(std::string_view reply) {
    AltTable t;
    for (int i = 0; i < kAltLastNetwork - kAltFirstNetwork + 1; ++i) {
        size_t p = 2 + 4 * static_cast<size_t>(i);  // position 3 + 4i, counted from 1
        int byte = HexDigitValue(reply, p) * 16 + HexDigitValue(reply, p + 1);
        int n = kAltFirstNetwork + i;
        t.Entry(AltTable::EntryOf(n, 1)) = (byte & 0x80) ? 1 : 0;
        t.Entry(AltTable::EntryOf(n, 2)) = HexDigitValue(reply, p + 2);
        t.Entry(AltTable::EntryOf(n, 3)) = HexDigitValue(reply, p + 3);
        t.Entry(AltTable::EntryOf(n, 4)) = byte & 127;
    }
    return t;
}

std::string FormatAltFile(const AltTable& table) {
    std::string out;
    for (int k = 1; k <= kAltEntries; ++k) out += frame::NumberLine(table.Entry(k));
    return out;
}

AltTable ParseAltFile(std::string_view text) {
    AltTable t;
    // One reader serves all the entries, as it carries the position in the text from each number
    // to the next.
    frame::NumberReader in(text);
    for (int k = 1; k <= kAltEntries; ++k) t.Entry(k) = static_cast<int>(in.NextInt());
    return t;
}

}  // namespace vtr::network
