#include "network/net-fields.h"

#include <stdexcept>

#include "network/network-record.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::network {

namespace {

constexpr EntryKind D = EntryKind::kDecimal;
constexpr EntryKind H = EntryKind::kHex;
constexpr int AA = msg::kAccessDataPrompt;
constexpr int CT = msg::kCallTimePrompt;

// width, min, max, kind, column, row, own prompt; index 0 is unused.
// clang-format off
constexpr std::array<FieldDef, 42> kFields = {{
    {0, 0, 0, D, 0, 0},
    {4, 0, 16383, H, 3, 4, AA},   // 1-8 access authorisation data
    {4, 0, 16383, H, 3, 5, AA},
    {4, 0, 16383, H, 3, 6, AA},
    {4, 0, 16383, H, 3, 7, AA},
    {4, 0, 16383, H, 3, 8, AA},
    {4, 0, 16383, H, 3, 9, AA},
    {4, 0, 16383, H, 3, 10, AA},
    {4, 0, 16383, H, 3, 11, AA},
    {1, 0, 1, D, 3, 12},          // 9 national network
    {1, 0, 9, D, 3, 13},          // 10 LZ
    {1, 0, 9, D, 3, 14},          // 11 LA
    {2, 0, 127, H, 3, 15},        // 12 NET/OPID
    {4, 1, 1023, D, 3, 16},       // 13 lowest network channel
    {4, 1, 1023, D, 3, 17},       // 14 highest network channel
    {1, 0, 1, D, 3, 18},          // 15 suppress compressed hunt
    {3, 0, 511, H, 3, 19},        // 16 home area
    {4, 0, 1023, D, 3, 20},       // 17 fall-back channel
    {4, 0, 32767, H, 42, 4},      // 18 fall-back system
    {3, 0, 511, H, 42, 5},        // 19 home zone
    {3, 0, 255, D, 42, 6},        // 20 NC1
    {3, 0, 255, D, 53, 6},        // 21 NC2
    {3, 0, 255, D, 64, 6},        // 22 NX1
    {3, 0, 255, D, 42, 7},        // 23 NX2
    {3, 1, 255, D, 53, 7},        // 24 NZ1
    {3, 1, 255, D, 64, 7},        // 25 NZ2
    {1, 0, 1, D, 42, 8},          // 26 ACKB support
    {1, 0, 2, D, 61, 8},          // 27 RQQ / SDM2
    {1, 0, 1, D, 42, 9},          // 28 high priority RQS
    {1, 0, 1, D, 64, 9},          // 29 FOACSU
    {1, 0, 9, D, 42, 10},         // 30 site3 field length
    {1, 1, 5, D, 42, 11},         // 31 PONs
    {1, 1, 5, D, 55, 11},         // 32 POFs
    {3, 10, 101, D, 42, 12},      // 33 carrier sample
    {3, 1, 255, D, 42, 13, CT},   // 34 traffic channel timeout (call time)
    {2, 10, 60, D, 42, 14},       // 35 TJ
    {2, 3, 10, D, 42, 15},        // 36 TN
    {3, 2, 255, D, 42, 16},       // 37 TS
    {2, 5, 60, D, 42, 17},        // 38 TT
    {3, 15, 120, D, 42, 18},      // 39 TC
    {1, 0, 1, D, 42, 19},         // 40 PABX extension
    {2, 0, 255, H, 42, 20},       // 41 system feature
}};
// clang-format on

}  // namespace

const FieldDef& Field(int n) {
    if (n < 1 || n > kNetworkValues) throw std::out_of_range("network value " + std::to_string(n));
    return kFields[n];
}

std::string FieldText(int value, const FieldDef& field) {
    // The last `width` digits of four: the same as padding the digits with "0" on the left.
    if (field.kind == EntryKind::kHex) return frame::Hex4(value).substr(4 - field.width);
    // A value loaded from a file may be negative; its sign is kept.
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) >= field.width)
        return digits.substr(digits.size() - field.width);
    return std::string(field.width - digits.size(), ' ') + digits;
}

}  // namespace vtr::network
