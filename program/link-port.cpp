#include "program/link-port.h"

#include "program/program.h"

namespace vtr::frame {

std::unique_ptr<platform::SerialPort> OpenPort(platform::Platform& p,
                                               const std::string& optionText) {
    auto port = p.serial.Open(platform::ParsePortOptions(optionText));
    // What waits at the open (noise, a radio's late answer to the last session) is no part of
    // any reply; it is thrown away here, where the serial trace shows it.
    port->Discard();
    return port;
}

std::unique_ptr<platform::SerialPort> OpenPort(Program& prog, const std::string& optionText) {
    return OpenPort(prog.Platform(), optionText);
}

void PulsePort(Program& prog, const std::string& optionText) {
    OpenPort(prog, optionText)->Close();
}

}  // namespace vtr::frame
