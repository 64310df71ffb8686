#pragma once
// The --ports report: the device behind each of COM1-COM4 and whether the programs could open
// it (tried as they open a port: O_NOCTTY, the exclusive lock, the terminal settings), with the
// remedy where permission is lacking; the port config.vtr selects is marked; then the serial
// devices the machine has.
#include <array>
#include <string>
#include <vector>

namespace vtr::platform {

// `selected` (1-4) is marked with "*" and `selection` says why; 0 marks none, and `selection`
// (when not empty) then tells why none is.
std::string SerialPortsReport(const std::array<std::string, 4>& com, int selected,
                              const std::string& selection);

// What the system tells of it, for the report (platform/posix/, platform/windows/):
// One device as the report describes it: "present, can be opened", "missing (...)", ...
std::string DeviceState(const std::string& path);
// Where the name finally leads (a link's device), empty when nowhere else.
std::string DeviceTarget(const std::string& path);
// The serial devices the machine has, one description a line, in order; empty when none.
std::vector<std::string> SerialDevicesOfMachine();

}  // namespace vtr::platform
