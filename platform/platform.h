#pragma once
// Everything a program reaches the machine through, as one bundle: the real backends in the
// programs, the virtual ones (scripted keys, virtual clock, in-memory serial pair) in tests.
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/text-screen.h"

namespace vtr::platform {

// Where the text of a fault of the program itself goes. The screen shows such a fault only as
// error 5, so its text is kept for diagnosis: the programs write it to the serial trace at once
// and to standard error once the terminal is given back.
class FaultLog {
  public:
    virtual ~FaultLog() = default;
    virtual void Internal(const std::string& text) = 0;
};

struct Platform {
    TextScreen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Files& files;
    SerialOpener& serial;
    FaultLog* faults = nullptr;  // none: the text is dropped
};

// Hands the text of an internal fault to the platform's fault log, if it has one.
inline void ReportInternalFault(Platform& platform, const std::string& text) {
    if (platform.faults) platform.faults->Internal(text);
}

}  // namespace vtr::platform
