#pragma once
// The alternative network table: six networks, shown and numbered 2 to 7, of four entries each
// (national flag, LZ, LA, NET/OPID), 24 entries in all. The built-in layout table gives each
// entry's width, maximum, kind, screen place and field; the national flag of a network narrows
// the maxima of its other three fields. The radio form packs a network into four characters.
#include <array>
#include <string>
#include <string_view>

namespace vtr::network {

constexpr int kAltEntries = 24;
constexpr int kAltFields = 4;
constexpr int kAltFirstNetwork = 2;
constexpr int kAltLastNetwork = 7;

enum class AltKind { kDecimal, kHex };

// One row of the built-in layout table.
struct AltEntryLayout {
    int width;
    int maximum;
    AltKind kind;
    int column;
    int row;
    int field;  // 1 national flag, 2 LZ, 3 LA, 4 NET/OPID
};

// Rows 1..24 (row 0 unused).
const std::array<AltEntryLayout, kAltEntries + 1>& AltLayout();

struct AltTable {
    std::array<int, kAltEntries + 1> entries{};  // 1..24

    int& Entry(int k) { return entries.at(k); }
    int Entry(int k) const { return entries.at(k); }
    // Field f (1..4) of network n (2..7).
    int Field(int network, int field) const { return Entry(EntryOf(network, field)); }
    static int EntryOf(int network, int field) {
        return (network - kAltFirstNetwork) * kAltFields + field;
    }
    static int NetworkOf(int k) { return (k - 1) / kAltFields + kAltFirstNetwork; }
    bool operator==(const AltTable&) const = default;
};

// The largest value entry k may take: the row maximum, or for LZ, LA and NET/OPID the maximum
// that the network's national flag allows.
int AltEntryMaximum(const AltTable& table, int k);
bool AltAllZero(const AltTable& table);
// True when the table holds something but a network has NET/OPID 0: the radio needs all six
// networks filled, so such a table is not written.
bool AltMissingNetOpid(const AltTable& table);

// The 28 characters of the write command: the radio form of networks 2 to 7 and the table
// marker as four hex digits, or 28 "0" for an all-zero table (which clears the radio's table).
std::string AltWritePayload(const AltTable& table, int tableMarker);
// The table from the reply to the read command: the radio form stands in its characters 3-26;
// a character missing or not a hex digit counts as 0.
AltTable ParseAltReply(std::string_view reply);

// The ".ATL" file: the 24 entries in the numeric line form. Reading: error 62 for a short file,
// 13 for an item that is not a whole number, 6 for one outside 16 bits.
std::string FormatAltFile(const AltTable& table);
AltTable ParseAltFile(std::string_view text);

}  // namespace vtr::network
