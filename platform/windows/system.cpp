#include "platform/system.h"

#include "platform/windows/win-serial.h"

namespace vtr::platform {

std::unique_ptr<SerialOpener> SystemSerial(std::array<std::string, 4> devices) {
    return std::make_unique<WinSerial>(std::move(devices));
}

// COM1-COM4 are the Windows ports of those names; site.cfg maps them to others (com1 = COM7).
std::array<std::string, 4> DefaultComDevices() {
    return {"COM1", "COM2", "COM3", "COM4"};
}

}  // namespace vtr::platform
