/*
 * Waits for a descriptor to become readable, for a time limit or for a caught stop signal,
 * whichever comes first. WaitToRead blocks the stop signals in the calling thread, then loops:
 * look at the stop flags, work out the time left, wait with the caller's own mask back in force.
 * The handlers set the flags elsewhere; here they are only read.
 */
#include "platform/stop-wait.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/select.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/posix/stop-signals.h"

namespace vtr::platform {

namespace {

double Now() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct timespec Span(double seconds) {
    struct timespec ts {};
    // A negative tv_sec or tv_nsec would make pselect fail with EINVAL. 1.25 gives 1 s and
    // 250000000 ns.
    seconds = std::max(seconds, 0.0);
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    return ts;
}

// The stop signals held back while the flag is looked at, so that one arriving after the look
// is delivered only inside pselect, which it then ends.
class StopsHeld {
  public:
    StopsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int sig : kCaughtStopSignals) sigaddset(&stops, sig);
        ::pthread_sigmask(SIG_BLOCK, &stops, &before_);
    }
    // Puts back the saved mask rather than unblocking, so a signal the caller had blocked stays
    // blocked.
    ~StopsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;
    const sigset_t* Before() const { return &before_; }

  private:
    sigset_t before_;
};

}  // namespace

int CaughtStopSignal() {
    if (int sig = TerminalStopSignal()) return sig;
    return PlainStopSignal();
}

DescriptorWait WaitToRead(int fd, double seconds, bool stopEnds) {
    // The monotonic clock is not negative, so -1 can stand for no limit.
    const double end = seconds < 0 ? -1 : Now() + seconds;
    const StopsHeld held;
    for (;;) {
        // Looked at before the deadline, so a stop wins over a time-out.
        if (stopEnds && CaughtStopSignal() != 0) return DescriptorWait::kStopped;
        const double left = end < 0 ? -1 : end - Now();
        if (end >= 0 && left <= 0) return DescriptorWait::kTimedOut;
        int ready = 0;
        if (fd < FD_SETSIZE) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            const struct timespec span = Span(left);
            ready = ::pselect(fd + 1, &readable, nullptr, nullptr, end < 0 ? nullptr : &span,
                              held.Before());
        } else {
            // A descriptor too high for select: short polls with the signals let through, the
            // flag looked at between them.
            struct pollfd p = {fd, POLLIN, 0};
            // A stop handled just before poll starts does not interrupt it; the 0.05 s step bounds
            // that delay.
            const double step = end < 0 ? 0.05 : std::min(left, 0.05);
            sigset_t holding;
            ::pthread_sigmask(SIG_SETMASK, held.Before(), &holding);
            ready = ::poll(&p, 1, static_cast<int>(std::ceil(step * 1000)));
            const int pollErrno = errno;
            ::pthread_sigmask(SIG_SETMASK, &holding, nullptr);
            errno = pollErrno;
            // With 0.12 s left, two full steps come back here and the last, shorter one falls
            // through to kTimedOut.
            if (ready == 0 && (end < 0 || step < left)) continue;
        }
        if (ready > 0) return DescriptorWait::kReady;
        if (ready == 0) return DescriptorWait::kTimedOut;
        // After EINTR the loop looks at the flags again and waits only for what remains.
        if (errno != EINTR) return DescriptorWait::kReady;  // the library's read tells why
    }
}

}  // namespace vtr::platform
