#pragma once
// The machine's own serial ports, and which devices COM1-COM4 name by default: what the
// programs that run on the real machine take from the system they were built for.
#include <array>
#include <memory>
#include <string>

#include "platform/serial.h"

namespace vtr::platform {

// COM1-COM4 as the four devices given (site.cfg com1..com4, VTR_COM1..VTR_COM4). Errors of
// Open: 68 for a missing or busy device, 75 without permission, 5 for a speed the machine does
// not have, 24 when DSR is needed and does not come within 1 second.
std::unique_ptr<SerialOpener> SystemSerial(std::array<std::string, 4> devices);

// The devices behind COM1-COM4 when site.cfg and the environment name none.
std::array<std::string, 4> DefaultComDevices();

}  // namespace vtr::platform
