#pragma once
// The serial devices this machine has, for the --ports report: what only the system itself can
// list (on Linux the cables by their id, else the ttyS ports with a UART and the USB adapters).
#include <string>
#include <vector>

namespace vtr::platform {

// "path" or "link -> device", in ascending order; empty when none is found.
std::vector<std::string> SerialDevicesOfMachine();

}  // namespace vtr::platform
