/*
 * Supplies the starting values of a fleet and the fixed 14-character form of its number texts.
 */
#include "fleet/fleet-record.h"

namespace vtr::fleet {

const std::string kUnusedNumber(kNumberLength, '.');

FleetRecord FleetRecord::New() {
    FleetRecord r;
    r.values[fv::kCategory] = 1;
    r.values[fv::kMin1] = 1;
    r.values[fv::kMax1] = 8100;
    r.values[fv::kMin2] = 1;
    r.values[fv::kMax2] = 1;
    // Starts at 1 because index 0 is unused and stays empty.
    for (int i = 1; i <= kNumberTexts; ++i) r.numbers[i] = kUnusedNumber;
    return r;
}

std::string FitNumber(const std::string& text) {
    std::string t = text.substr(0, kNumberLength);
    t.resize(kNumberLength, ' ');
    return t;
}

}  // namespace vtr::fleet
