#pragma once
// The limits of a network value for the record as it stands: the table's, except where other
// values set them (the national network flag, the zone and area lengths, the lowest channel).
#include "network/network-record.h"

namespace vtr::network {

struct Limits {
    int min;
    int max;
    bool operator==(const Limits&) const = default;
};

Limits ValueLimits(const NetworkRecord& record, int n);

}  // namespace vtr::network
