#pragma once
// The console's control events as the programs' stop signals. They arrive on a thread of their
// own: Ctrl-C and Ctrl-Break are SIGINT, closing the window SIGHUP, logging off and shutting
// down SIGTERM. The handler only records the signal and wakes the program's wait; the program's
// single thread acts on it. On closing the system ends the process soon after the handler
// returns (about five seconds at the most), so the handler waits for the program to have
// unwound, but not longer than that.
#include <atomic>

#include "platform/windows/win32.h"

#ifndef SIGHUP
#define SIGHUP 1  // mingw's <csignal> has no SIGHUP; the number is POSIX's
#endif

namespace vtr::platform::windows {

constexpr DWORD kCloseWaitMs = 4000;

// What a console handler shares with the program's thread.
struct ControlState {
    std::atomic<int> stop{0};           // the signal, 0 while there is none
    std::atomic<HANDLE> wake{nullptr};  // set by the handler: the program's wait ends
    std::atomic<HANDLE> done{nullptr};  // set by the program once it has unwound
    // Called where the program cannot be waited for any more: a second Ctrl-C before the first
    // was acted on (the process then ends with 128 + SIGINT), or a close it did not unwind from
    // in time.
    void (*lastResort)() = nullptr;
};

// The handler's work for one event: TRUE when it was a stop, FALSE for the others.
BOOL TakeControlEvent(DWORD event, ControlState& state);

}  // namespace vtr::platform::windows
