#include "radio/line-schedule.h"

#include <gtest/gtest.h>

namespace vtr::radio {
namespace {

TEST(LineSchedule, BytesTakeTenBitTimesEach) {
    LineSchedule line(1000);  // 10 ms a byte
    line.Add(1.0, {1, 2, 3});
    EXPECT_TRUE(line.Take(1.005).empty());
    EXPECT_EQ(line.Take(1.010), std::vector<uint8_t>{1});
    EXPECT_NEAR(*line.Next(), 1.020, 1e-9);
    // Bytes due while the line is busy wait for it.
    line.Add(1.011, {4});
    EXPECT_EQ(line.Take(1.035), (std::vector<uint8_t>{2, 3}));
    EXPECT_NEAR(*line.Next(), 1.040, 1e-9);
    EXPECT_EQ(line.Take(2.0), std::vector<uint8_t>{4});
    EXPECT_FALSE(line.Next());
    // A later chunk starts when it is due.
    line.Add(5.0, {5});
    EXPECT_NEAR(*line.Next(), 5.010, 1e-9);
}

TEST(LineSchedule, NoSpeedNoWait) {
    LineSchedule line;
    line.Add(1.0, {1, 2});
    line.Add(0.5, {3});  // never before what was added earlier
    EXPECT_EQ(line.Take(1.0), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace vtr::radio
