/*
 * Turns stop signals into a flag for the program to poll, and tells whether standard streams are
 * terminals. While a StopSignalsCaught lives, OnStop stores the signal number in gStop; the
 * destructor restores the former handlers. The number outlives the object, so PendingStopSignal
 * still reports it while PlainStopSignal returns 0.
 */
#include "platform/plain-console.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <iterator>

#include "platform/posix/stop-signals.h"

namespace vtr::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t gStop = 0;
bool gCatching = false;  // a StopSignalsCaught lives
struct sigaction gOld[std::size(kStopSignals)];

void OnStop(int sig) {
    // SIGINT (2) gives exit status 130; _exit, unlike exit, may be called from a handler.
    if (gStop != 0) ::_exit(128 + sig);  // a second signal: the program did not get round to it
    gStop = sig;
}

}  // namespace

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

StopSignalsCaught::StopSignalsCaught() {
    // Cleared before the handlers go in, or a signal arriving during setup would be lost.
    gStop = 0;
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a signal ends a wait at once
    sa.sa_handler = OnStop;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &sa, &gOld[i]);
    gCatching = true;
}

StopSignalsCaught::~StopSignalsCaught() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &gOld[i], nullptr);
    gCatching = false;
}

void IgnoreBrokenPipe() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &sa, nullptr);
}

int PendingStopSignal() {
    return gStop;
}

int PlainStopSignal() {
    return gCatching ? gStop : 0;
}

bool IsTerminal(const std::ostream& stream) {
    // Compared by buffer: another stream sharing std::cout's buffer counts as standard output.
    const std::streambuf* buf = stream.rdbuf();
    if (buf == std::cout.rdbuf()) return ::isatty(STDOUT_FILENO) == 1;
    if (buf == std::cerr.rdbuf() || buf == std::clog.rdbuf()) return ::isatty(STDERR_FILENO) == 1;
    return false;
}

}  // namespace vtr::platform
