#pragma once
// The serial port on Windows: COM1-COM4 are the four device names given ("COM1", or "COM7"
// for a USB cable), opened as \\.\COMn for exclusive use, at the speed and format of the option
// text, without flow control, with DTR raised and RTS as "rs" says. Where the device cannot
// report or set its modem lines (a port that wine maps to a pseudo-terminal) the lines count
// as present.
#include <array>
#include <string>

#include "platform/serial.h"

namespace vtr::platform {

class WinSerial : public SerialOpener {
  public:
    explicit WinSerial(std::array<std::string, 4> devices) : devices_(std::move(devices)) {}
    // Error 68 for a missing device or one in use by another program, 5 for a speed the
    // programs do not offer, 24 when DSR is needed and does not come within 1 second.
    std::unique_ptr<SerialPort> Open(const PortOptions& options) override;

  private:
    std::array<std::string, 4> devices_;
};

// The path CreateFileW opens for a device name: "COM7" -> "\\.\COM7"; a name already in the
// device namespace ("\\.\...") is kept.
std::wstring SerialDevicePath(const std::string& device);

}  // namespace vtr::platform
