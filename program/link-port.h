#pragma once
// Opening the COM port from an option text ("COM1:9600,n,8,1,rs,cs,ds,dt") through the
// platform's serial opener; what was waiting on the line at the open is discarded (and so shown
// in the serial trace).
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/serial.h"

namespace vtr::frame {

struct Program;

std::unique_ptr<platform::SerialPort> OpenPort(Program& program, const std::string& optionText);
std::unique_ptr<platform::SerialPort> OpenPort(platform::Platform& platform,
                                               const std::string& optionText);
// Opens the port and closes it at once: with "dt" this leaves DTR raised, without it drops it.
void PulsePort(Program& program, const std::string& optionText);

}  // namespace vtr::frame
