/*
 * Builds the report text in one pass: a line for each of the four ports, a line on the selection,
 * then the devices found. What is known of a device comes from DeviceTarget, DeviceState and
 * SerialDevicesOfMachine.
 */
#include "platform/serial-ports.h"

namespace vtr::platform {

std::string SerialPortsReport(const std::array<std::string, 4>& com, int selected,
                              const std::string& selection) {
    std::string out = "Ports (site.cfg com1..com4, or VTR_COM1..VTR_COM4):\n";
    for (int i = 0; i < 4; ++i) {
        std::string target = DeviceTarget(com[i]);
        // i counts from 0 and selected from 1, so selected 2 marks com[1] and 0 matches no row.
        out += (i + 1 == selected ? "* COM" : "  COM") + std::to_string(i + 1) + "  " + com[i];
        if (!target.empty()) out += " -> " + target;
        out += "  " + DeviceState(com[i]) + "\n";
    }
    if (selected >= 1 && selected <= 4)
        out += "* the port " + selection + "\n";
    else if (!selection.empty())
        out += "  " + selection + "\n";
    out += "Serial devices of this machine:\n";
    std::vector<std::string> found = SerialDevicesOfMachine();
    if (found.empty()) out += "  none found\n";
    for (const auto& f : found) out += "  " + f + "\n";
    return out;
}

}  // namespace vtr::platform
