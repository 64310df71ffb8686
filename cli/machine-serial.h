#pragma once
// The serial ports of a program on the real machine, built the one way for the screens and
// for the modes without them: the system's devices behind COM1-COM4 (site.cfg com1..com4,
// VTR_COM1..VTR_COM4) and, when site.cfg names a trace file, every byte to and from the radio
// written there as well.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/serial-trace.h"
#include "platform/serial.h"
#include "program/site-settings.h"

namespace vtr::cli {

struct MachineSerial {
    std::unique_ptr<platform::SerialOpener> ports;
    std::unique_ptr<platform::TracingSerial> trace;  // none without a trace file
    platform::SerialOpener* opener = nullptr;        // what the program opens its port through
};

// The ports of `site`, traced against `clock`; nothing when the trace file cannot be opened,
// and why on `err` after "program: ".
std::optional<MachineSerial> OpenMachineSerial(const std::string& program,
                                               const frame::SiteSettings& site,
                                               platform::Clock& clock, std::ostream& err);

}  // namespace vtr::cli
