#include "platform/system-clock.h"

#include <cmath>

#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

// 100-nanosecond intervals from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116'444'736'000'000'000LL;

int64_t CounterFrequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);  // never fails from Windows XP on
        return static_cast<int64_t>(f.QuadPart);
    }();
    return frequency;
}

}  // namespace

LocalTime SystemClock::Now() const {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

int64_t SystemClock::UtcMillis() const {
    FILETIME ft{};
    ::GetSystemTimePreciseAsFileTime(&ft);
    const int64_t ticks =
        static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return (ticks - kUnixEpochInFileTime) / 10'000;
}

double SystemClock::Elapsed() const {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const int64_t frequency = CounterFrequency();
    // Whole seconds and the rest apart, so that a counter running for days keeps its precision.
    const int64_t whole = now.QuadPart / frequency;
    const int64_t rest = now.QuadPart % frequency;
    return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(frequency);
}

void SystemClock::Sleep(double seconds) {
    if (seconds <= 0) return;
    // Sleep counts whole milliseconds and wakes on the system's timer tick: rounding up means
    // a wait never ends before its time, and the waits check the time again anyway.
    const double ms = std::ceil(seconds * 1000);
    ::Sleep(ms >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(ms));
}

}  // namespace vtr::platform
