#pragma once
// The flags the two sets of console-event handlers keep on Windows (the Terminal's, and
// StopSignalsCaught's for the modes without the screens), for the waits that must end at a
// stop (stop-wait.h).
namespace vtr::platform {

// The stop signal the active Terminal caught, 0 when none or no terminal is active.
int TerminalStopSignal();

}  // namespace vtr::platform
