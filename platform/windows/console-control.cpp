#include "platform/windows/console-control.h"

#include <csignal>

namespace vtr::platform::windows {

BOOL TakeControlEvent(DWORD event, ControlState& state) {
    int sig = 0;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            sig = SIGINT;
            break;
        case CTRL_CLOSE_EVENT:
            sig = SIGHUP;
            break;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            sig = SIGTERM;
            break;
        default:
            return FALSE;
    }
    int expected = 0;
    if (!state.stop.compare_exchange_strong(expected, sig) && sig == SIGINT) {
        // The program did not get round to ending after the first one.
        if (state.lastResort) state.lastResort();
        ::ExitProcess(static_cast<UINT>(128 + sig));
    }
    if (HANDLE wake = state.wake.load()) ::SetEvent(wake);
    HANDLE done = state.done.load();
    if (sig != SIGINT && done) {
        // The process ends when this returns: give the program the time to unwind.
        if (::WaitForSingleObject(done, kCloseWaitMs) != WAIT_OBJECT_0 && state.lastResort)
            state.lastResort();
    }
    return TRUE;
}

}  // namespace vtr::platform::windows
