#pragma once
// The master channel step: when the network's System Feature bit 7 is set, the channel
// attributes of channel words 2-10 come from the first line of a master channel data file
// (".CLN", written by the companion tool VTCHAN3).
#include <string>
#include <string_view>

#include "network/network-record.h"
#include "screen/kit.h"

namespace vtr::network {

// The first line of the file, up to its line end; error 62 when the file holds no line at all.
std::string MasterFirstLine(std::string_view contents);
// Characters 1-9 of the line as hexadecimal digits (0 for anything else or a missing one):
// digit i replaces bits 10-13 of channel word i + 1, keeping its number and time-shared flag.
void ApplyMasterAttributes(NetworkRecord& record, std::string_view firstLine);
// Asks for the file and applies it; true when the network is to be saved. Escape, and a
// directory without ".CLN" files (message 189), give false with the record as it was.
bool MasterChannelStep(frame::Kit& kit, NetworkRecord& record);

}  // namespace vtr::network
