#pragma once
// The --ports report: the device behind each of COM1-COM4, whether it is there and can be
// opened, then the serial devices the machine has.
#include <array>
#include <string>

namespace vtr::platform {

std::string SerialPortsReport(const std::array<std::string, 4>& com);

}  // namespace vtr::platform
