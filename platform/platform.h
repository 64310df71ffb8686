#pragma once
// Everything a program reaches the machine through, as one bundle: the real backends in the
// programs, the virtual ones (scripted keys, virtual clock, in-memory serial pair) in tests.
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/text-screen.h"

namespace vtr::platform {

struct Platform {
    TextScreen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Files& files;
    SerialOpener& serial;
};

}  // namespace vtr::platform
