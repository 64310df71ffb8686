#include "cli/machine-serial.h"

#include <utility>

#include "platform/errors.h"
#include "platform/system.h"

namespace vtr::cli {

std::optional<MachineSerial> OpenMachineSerial(const std::string& program,
                                               const frame::SiteSettings& site,
                                               platform::Clock& clock, std::ostream& err) {
    MachineSerial serial;
    serial.ports = platform::SystemSerial(site.com);
    try {
        serial.opener = &platform::WithTrace(*serial.ports, clock, site.trace, serial.trace);
    } catch (const RunError& e) {
        err << program << ": " << e.what() << "\n";
        return std::nullopt;
    }
    return serial;
}

}  // namespace vtr::cli
