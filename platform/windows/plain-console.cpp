// The screenless machine's stop signals on Windows: the console's control events (Ctrl-C,
// Ctrl-Break, closing the window, logging off) arrive on a thread of their own; the handler
// only sets the flag that the program's thread acts on at its next wait.
#include "platform/plain-console.h"

#include <io.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "platform/windows/console-control.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

// `done` is set when the program has stopped catching: it has unwound.
windows::ControlState gControl;

BOOL WINAPI OnControl(DWORD event) {
    return windows::TakeControlEvent(event, gControl);
}

// The C runtime's signals (raise, and what the runtime itself raises) set the same flag. The
// runtime puts the default back before it calls a handler: it is put again.
void OnSignal(int sig) {
    std::signal(sig, OnSignal);
    int expected = 0;
    gControl.stop.compare_exchange_strong(expected, sig);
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
    gControl.stop = 0;
    // One that an earlier catcher left behind is not closed: its handler may still hold it.
    gControl.done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnControl, TRUE);
    gOldInt = std::signal(SIGINT, OnSignal);
    gOldTerm = std::signal(SIGTERM, OnSignal);
}

StopSignalsCaught::~StopSignalsCaught() {
    if (HANDLE done = gControl.done.load()) ::SetEvent(done);
    ::SetConsoleCtrlHandler(OnControl, FALSE);
    std::signal(SIGINT, gOldInt == SIG_ERR ? SIG_DFL : gOldInt);
    std::signal(SIGTERM, gOldTerm == SIG_ERR ? SIG_DFL : gOldTerm);
    gControl.done = nullptr;
}

void IgnoreBrokenPipe() {
    // No SIGPIPE on Windows: a write to a closed pipe fails with ERROR_NO_DATA as it is.
}

int PendingStopSignal() {
    return gControl.stop.load();
}

bool IsTerminal(const std::ostream& stream) {
    const std::streambuf* buf = stream.rdbuf();
    if (buf == std::cout.rdbuf()) return IsConsole(_fileno(stdout), STD_OUTPUT_HANDLE);
    if (buf == std::cerr.rdbuf() || buf == std::clog.rdbuf())
        return IsConsole(_fileno(stderr), STD_ERROR_HANDLE);
    return false;
}

}  // namespace vtr::platform
