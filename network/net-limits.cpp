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
    const bool national = record.Value(nv::kNational) == 1;
    switch (n) {
        case nv::kZoneLength:
        case nv::kAreaLength:
            l.max = national ? 9 : 4;
            break;
        case nv::kNetIdent:
            l.max = national ? 3 : 127;
            break;
        case nv::kHighestChannel:  // not below the lowest
            l.min = record.Value(nv::kLowestChannel);
            break;
        case nv::kHomeArea:  // LA bits
            l.max = Mask(record.Value(nv::kAreaLength));
            break;
        case nv::kHomeZone:  // LZ bits
            l.max = Mask(record.Value(nv::kZoneLength));
            break;
        default:
            break;
    }
    return l;
}

}  // namespace vtr::network
