/*
 * Pins the exact progress text and bar, from no block sent to all sent.
 */
#include "cli/engterm-download-mode.h"

#include <gtest/gtest.h>

namespace vtr::cli {
namespace {

TEST(DownloadProgress, BlocksPercentElapsedAndTimeLeft) {
    EXPECT_EQ(DownloadProgressText(0, 36, 0), "0/36 blocks  0%  0:00 elapsed  -:-- left");
    // 4.2 s for 12 blocks is 0.35 s each, so the other 24 need 8.4 s, shown as 0:08.
    EXPECT_EQ(DownloadProgressText(12, 36, 4.2), "12/36 blocks  33%  0:04 elapsed  0:08 left");
    EXPECT_EQ(DownloadProgressText(36, 252, 70), "36/252 blocks  14%  1:10 elapsed  7:00 left");
    EXPECT_EQ(DownloadProgressBar(12, 36, 4.2),
              "[######..............] 12/36 blocks  33%  0:04 elapsed  0:08 left");
    EXPECT_EQ(DownloadProgressBar(36, 36, 9),
              "[####################] 36/36 blocks  100%  0:09 elapsed  0:00 left");
}

}  // namespace
}  // namespace vtr::cli
