#include "platform/system.h"

#include "platform/posix/posix-serial.h"

namespace vtr::platform {

std::unique_ptr<SerialOpener> SystemSerial(std::array<std::string, 4> devices) {
    return std::make_unique<PosixSerial>(std::move(devices));
}

// The PC's four serial ports as Linux names them.
std::array<std::string, 4> DefaultComDevices() {
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

}  // namespace vtr::platform
