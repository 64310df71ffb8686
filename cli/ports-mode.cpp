#include "cli/ports-mode.h"

#include <optional>
#include <ostream>
#include <utility>

#include "cli/mode-error.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/serial-ports.h"
#include "program/config-record.h"

namespace vtr::cli {

const char* const kPortsUsage =
    "  --ports    the devices behind COM1-COM4 (site.cfg com1..com4, VTR_COM1..VTR_COM4),\n"
    "             the one config.vtr selects, and the serial devices of this machine\n";

namespace {

// The COM port config.vtr selects as the program takes it at start-up (0: none), and a line
// that says so. `engterm`: COM1 when config.vtr is missing or short.
std::pair<int, std::string> SelectedPort(bool engterm) {
    platform::Files here(".");
    std::optional<frame::ConfigRecord> record;
    try {
        if (!here.Exists("config.vtr")) {
            if (engterm) return {1, "engterm uses without a config.vtr here (COM1)"};
            return {0, "no config.vtr here: run vtrconfig to write one"};
        }
        record = frame::DecodeConfigRecord(here.Read("config.vtr"));
    } catch (const RunError& e) {
        return {0, "config.vtr cannot be read: " + e.detail()};
    }
    if (!record && engterm)
        return {1, "engterm uses with a config.vtr shorter than 36 bytes (COM1)"};
    if (!record) return {0, "config.vtr is shorter than 36 bytes: run vtrconfig to write it anew"};
    int number = record->port;
    std::string told = "config.vtr selects (port number " + std::to_string(number);
    if (number < 1 || number > 4) return {1, told + ", taken as COM1)"};
    return {number, told + ")"};
}

int Report(const AnswerContext& c, bool engterm) {
    auto [port, selection] = SelectedPort(engterm);
    c.out << platform::SerialPortsReport(c.site.com, port, selection);
    return kExitOk;
}

}  // namespace

void CheckPortsArgs(const std::vector<std::string>& args) {
    if (args.size() > 1) throw ModeError{"one option at a time"};
}

int RunProgrammerPorts(const AnswerContext& c) {
    return Report(c, false);
}

int RunEngtermPorts(const AnswerContext& c) {
    return Report(c, true);
}

}  // namespace vtr::cli
