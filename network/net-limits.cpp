#include "network/net-limits.h"

#include <algorithm>

#include "network/net-fields.h"

namespace vtr::network {

namespace {

// The mask of a bit length; the editor has bounded the length to 0-9 before it is used here.
int Mask(int bits) {
    return kBitMasks[std::clamp(bits, 0, 9)];
}

}  // namespace

Limits ValueLimits(const NetworkRecord& record, int n) {
    const FieldDef& f = Field(n);
    Limits l{f.min, f.max};
    const bool national = record.Value(9) == 1;
    switch (n) {
        case 10:  // LZ
        case 11:  // LA
            l.max = national ? 9 : 4;
            break;
        case 12:  // NET/OPID
            l.max = national ? 3 : 127;
            break;
        case 14:  // highest channel: not below the lowest
            l.min = record.Value(13);
            break;
        case 16:  // home area: LA bits
            l.max = Mask(record.Value(11));
            break;
        case 19:  // home zone: LZ bits
            l.max = Mask(record.Value(10));
            break;
        default:
            break;
    }
    return l;
}

}  // namespace vtr::network
