/*
 * Opens a serial port by parsing the option text and handing the result to the platform's opener;
 * the overload taking a Program only supplies that program's platform.
 */
#include "frame/link-port.h"

#include "frame/program.h"

namespace vtr::frame {

std::unique_ptr<platform::SerialPort> OpenPort(platform::Platform& p,
                                               const std::string& optionText) {
    return p.serial.Open(platform::ParsePortOptions(optionText));
}

std::unique_ptr<platform::SerialPort> OpenPort(Program& prog, const std::string& optionText) {
    return OpenPort(prog.Platform(), optionText);
}

// The port exists only as a temporary, so it is released when this statement ends.
void PulsePort(Program& prog, const std::string& optionText) {
    OpenPort(prog, optionText)->Close();
}

}  // namespace vtr::frame
