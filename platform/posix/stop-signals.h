#pragma once
// The flags the two sets of stop-signal handlers keep (the Terminal's, and StopSignalsCaught's
// for the modes without the screens), for the waits that must end at a stop (stop-wait.h).
#include <signal.h>

namespace vtr::platform {

// The stop signal the active Terminal caught, 0 when none or no terminal is active.
int TerminalStopSignal();
// The stop signal StopSignalsCaught caught while it lives, 0 when none or it is gone.
int PlainStopSignal();
// The signals the handlers catch.
constexpr int kCaughtStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace vtr::platform
