// The screenless machine's stop signals on Windows: the console's control events (Ctrl-C,
// Ctrl-Break, closing the window, logging off) arrive on a thread of their own; the handler
// only sets the flag that the program's thread acts on at its next wait.
#include "platform/plain-console.h"

#include <io.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "platform/windows/win32.h"

#ifndef SIGHUP
#define SIGHUP 1
#endif

namespace vtr::platform {

namespace {

std::atomic<int> gStop{0};
std::atomic<HANDLE> gDone{nullptr};  // set when the program has stopped catching: it has unwound

// Closing the window ends the process soon after the handler returns, and after about five
// seconds in any case: the handler waits for the program to unwind, but not longer than that.
constexpr DWORD kCloseWaitMs = 4000;

BOOL WINAPI OnControl(DWORD event) {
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
    if (!gStop.compare_exchange_strong(expected, sig) && sig == SIGINT) {
        // A second one: the program did not get round to the first.
        ::ExitProcess(static_cast<UINT>(128 + sig));
    }
    HANDLE done = gDone.load();
    if (sig != SIGINT && done) ::WaitForSingleObject(done, kCloseWaitMs);
    return TRUE;
}

// The C runtime's signals (raise, and what the runtime itself raises) set the same flag. The
// runtime puts the default back before it calls a handler: it is put again.
void OnSignal(int sig) {
    std::signal(sig, OnSignal);
    int expected = 0;
    gStop.compare_exchange_strong(expected, sig);
}

using SignalHandler = void (*)(int);
SignalHandler gOldInt = SIG_DFL;
SignalHandler gOldTerm = SIG_DFL;

// A handle is a console when the console can say its mode: _isatty alone is also true for the
// NUL device and serial ports.
bool IsConsole(int fd, DWORD stdHandle) {
    if (::_isatty(fd) == 0) return false;
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stdHandle), &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() {
    return IsConsole(_fileno(stdin), STD_INPUT_HANDLE);
}

StopSignalsCaught::StopSignalsCaught() {
    gStop = 0;
    // One that an earlier catcher left behind is not closed: its handler may still hold it.
    gDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnControl, TRUE);
    gOldInt = std::signal(SIGINT, OnSignal);
    gOldTerm = std::signal(SIGTERM, OnSignal);
}

StopSignalsCaught::~StopSignalsCaught() {
    if (HANDLE done = gDone.load()) ::SetEvent(done);
    ::SetConsoleCtrlHandler(OnControl, FALSE);
    std::signal(SIGINT, gOldInt == SIG_ERR ? SIG_DFL : gOldInt);
    std::signal(SIGTERM, gOldTerm == SIG_ERR ? SIG_DFL : gOldTerm);
    gDone = nullptr;
}

int PendingStopSignal() {
    return gStop.load();
}

bool IsTerminal(const std::ostream& stream) {
    const std::streambuf* buf = stream.rdbuf();
    if (buf == std::cout.rdbuf()) return IsConsole(_fileno(stdout), STD_OUTPUT_HANDLE);
    if (buf == std::cerr.rdbuf() || buf == std::clog.rdbuf())
        return IsConsole(_fileno(stderr), STD_ERROR_HANDLE);
    return false;
}

}  // namespace vtr::platform
