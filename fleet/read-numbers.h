#pragma once
// mobprog's [R]: the fleet personality block read back out of a mobile's personality image.
#include <string>

#include "fleet/fleet-record.h"

namespace vtr::fleet {

// Fills the identities, directory, bounds, numbers, category, data rate and the flags the block
// carries from the image (the reply to "A"); every other fleet value keeps its value.
void DecodeNumbers(const std::string& reply, FleetRecord& fleet);

}  // namespace vtr::fleet
