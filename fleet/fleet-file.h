#pragma once
// The fleet file (".FLE"): 84 lines ended by CR LF, fleet values 1-80 in the numeric line form,
// then number texts 1-4 as held (digits and trailing blanks, or 14 dots; a text that would not
// read back in its place is written as frame::QuotedLineText says). No header.
#include <string>
#include <string_view>

#include "fleet/fleet-record.h"

namespace vtr::fleet {

// A short file is error 62, an item that is not a number error 13, a number outside 16 bits
// error 6. Number texts keep their trailing blanks and are held as 14 characters.
FleetRecord ParseFleetFile(std::string_view text);
std::string FormatFleetFile(const FleetRecord& record);

}  // namespace vtr::fleet
