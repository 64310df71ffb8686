#pragma once
// The network file (".NET"): 73 lines in the numeric line form, network values 1-41 then
// channel words 1-32. Read by the network option and by the fleet option.
#include <string>
#include <string_view>

#include "network/network-record.h"

namespace vtr::network {

// The 73 numbers of the file; what follows them is not read. A short file is error 62, an item
// that is not a number error 13, a number outside 16 bits error 6.
NetworkRecord ParseNetworkFile(std::string_view text);
// The 73 lines, " 30 \r\n" for 30.
std::string FormatNetworkFile(const NetworkRecord& record);

}  // namespace vtr::network
