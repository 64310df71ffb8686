// The wait on a library's socket on Windows. The console's control events arrive on a thread of
// their own and cannot end a select() in the program's thread, so the socket is waited on in
// short slices with the stop flags looked at between them.
#include "platform/stop-wait.h"

#include <winsock2.h>

#include <algorithm>
#include <chrono>

#include "platform/plain-console.h"
#include "platform/windows/stop-signals.h"

namespace vtr::platform {

namespace {

// How soon a stop is seen while the socket is quiet.
constexpr double kSliceSeconds = 0.05;

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int CaughtStopSignal() {
    if (int sig = TerminalStopSignal()) return sig;
    return PendingStopSignal();
}

DescriptorWait WaitToRead(int fd, double seconds, bool stopEnds) {
    const double end = seconds < 0 ? -1 : Now() + seconds;
    const auto socket = static_cast<SOCKET>(fd);
    for (;;) {
        if (stopEnds && CaughtStopSignal() != 0) return DescriptorWait::kStopped;
        const double left = end < 0 ? kSliceSeconds : end - Now();
        if (end >= 0 && left <= 0) return DescriptorWait::kTimedOut;
        const double slice = std::min(left, kSliceSeconds);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        fd_set failed;
        FD_ZERO(&failed);
        FD_SET(socket, &failed);
        timeval span{};
        span.tv_sec = 0;
        span.tv_usec = static_cast<long>(slice * 1e6);
        const int ready = ::select(0, &readable, nullptr, &failed, &span);
        // A socket that failed, or a wait that could not be made: the library's read tells why.
        if (ready != 0) return DescriptorWait::kReady;
    }
}

}  // namespace vtr::platform
