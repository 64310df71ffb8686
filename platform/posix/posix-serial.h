#pragma once
// The serial port on a POSIX machine (termios): COM1-COM4 are the four device paths given.
// A port is opened O_NOCTTY and non-blocking, for exclusive use (flock, then TIOCEXCL), raw
// at the speed and format of the option text, with DTR raised and RTS as "rs" says. Where the
// device cannot report or set its modem lines (a pseudo-terminal) the lines count as present.
#include <array>
#include <string>

#include "platform/serial.h"

namespace vtr::platform {

class PosixSerial : public SerialOpener {
  public:
    explicit PosixSerial(std::array<std::string, 4> devices) : devices_(std::move(devices)) {}
    // Error 68 for a missing or busy device, 75 without permission, 5 for a speed the
    // machine does not have, 24 when DSR is needed and does not come within 1 second.
    std::unique_ptr<SerialPort> Open(const PortOptions& options) override;

  private:
    std::array<std::string, 4> devices_;
};

}  // namespace vtr::platform
