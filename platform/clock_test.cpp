// Wall-clock UTC milliseconds of the machine's clock and of the virtual one.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/system-clock.h"
#include "platform/virtual.h"

namespace vtr::platform {
namespace {

TEST(ClockUtcMillis, VirtualStartTakenAsUtcPlusTimeGoneBy) {
    VirtualClock clock;  // 22 Dec 2026 10:30:00
    EXPECT_EQ(clock.UtcMillis(), 1'797'935'400'000);
    clock.Advance(1.25);
    EXPECT_EQ(clock.UtcMillis(), 1'797'935'401'250);
    // The last second of a leap day, in a century year that has one, checks the calendar
    // arithmetic.
    EXPECT_EQ(VirtualClock(LocalTime{2000, 2, 29, 23, 59, 59}).UtcMillis(), 951'868'799'000);
}

TEST(ClockUtcMillis, MachineClockIsTheRealTimeInMilliseconds) {
    // Bracketed by the standard library's clock of the same time (::time() will not do: it may
    // lag the real time by a tick at a second's boundary).
    using namespace std::chrono;
    const auto real = [] {
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
    SystemClock clock;
    const int64_t before = real();
    const int64_t now = clock.UtcMillis();
    const int64_t after = real();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace vtr::platform
