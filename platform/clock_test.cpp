// Wall-clock UTC milliseconds of the machine's clock and of the virtual one.
#include <gtest/gtest.h>
#include <time.h>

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
    SystemClock clock;
    int64_t before = static_cast<int64_t>(::time(nullptr)) * 1000;
    int64_t now = clock.UtcMillis();
    // time() drops the fraction of the second, so the upper bound needs a whole second more.
    int64_t after = static_cast<int64_t>(::time(nullptr)) * 1000 + 1000;
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
}

}  // namespace
}  // namespace vtr::platform
