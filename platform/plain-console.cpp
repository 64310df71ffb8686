// What the screenless machine does the same way on every system; catching the stop signals
// and telling a terminal from a pipe are the system's.
#include "platform/plain-console.h"

#include <algorithm>

#include "platform/errors.h"

namespace vtr::platform {

void ThrowIfStopped() {
    if (int sig = PendingStopSignal(); sig != 0) throw Terminated(sig);
}

std::optional<Key> NoKeys::Poll(double timeoutSeconds) {
    ThrowIfStopped();
    if (timeoutSeconds > 0) clock_.Sleep(timeoutSeconds);
    ThrowIfStopped();
    return std::nullopt;
}

void StoppableClock::Sleep(double seconds) {
    ThrowIfStopped();
    // In short steps, so that a signal that came in just before a sleep is acted on soon.
    const double end = inner_.Elapsed() + seconds;
    for (double left = seconds; left > 0; left = end - inner_.Elapsed()) {
        inner_.Sleep(std::min(left, 0.05));
        ThrowIfStopped();
    }
}

}  // namespace vtr::platform
