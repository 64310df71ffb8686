/*
 * Gives the local date and time and UTC milliseconds from the wall clock, and elapsed seconds from
 * the monotonic clock, which setting the system time does not make jump.
 */
#include "platform/system-clock.h"

#include <time.h>

#include <cerrno>

namespace vtr::platform {

LocalTime SystemClock::Now() const {
    time_t t = ::time(nullptr);
    struct tm tm {};
    ::localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

int64_t SystemClock::UtcMillis() const {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Widened before multiplying, so a 32-bit time_t cannot overflow; part milliseconds are
    // dropped.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// The starting point is arbitrary, so only the difference between two calls means anything.
double SystemClock::Elapsed() const {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void SystemClock::Sleep(double seconds) {
    if (seconds <= 0) return;
    struct timespec ts {};
    ts.tv_sec = static_cast<time_t>(seconds);
    // The fraction left over: 2.25 gives 2 s and 250,000,000 ns, under the one second nanosleep
    // requires.
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    // An interrupting signal ends the sleep early; the waits check the time again.
    ::nanosleep(&ts, nullptr);
}

}  // namespace vtr::platform
