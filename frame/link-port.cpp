#include "frame/link-port.h"

#include "frame/program.h"

namespace vtr::frame {

std::unique_ptr<platform::SerialPort> OpenPort(Program& prog, const std::string& optionText) {
    return prog.Platform().serial.Open(platform::ParsePortOptions(optionText));
}

void PulsePort(Program& prog, const std::string& optionText) { OpenPort(prog, optionText)->Close(); }

}  // namespace vtr::frame
