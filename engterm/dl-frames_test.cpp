// The frames of the block download, its display texts and the final verdict.
#include "engterm/dl-frames.h"

#include <gtest/gtest.h>

#include <numeric>

#include "wire/reply-form.h"

namespace vtr::engterm {
namespace {

TEST(DownloadFrames, BytesAndChecksum) {
    EXPECT_EQ(StartFrame(), (std::vector<uint8_t>{0x02, 0x48, 0x03}));
    EXPECT_EQ(EndFrame(), (std::vector<uint8_t>{0x02, 0x00}));

    std::array<uint8_t, 128> data{};
    std::iota(data.begin(), data.end(), 0);  // 0..127, sum 8128
    std::vector<uint8_t> f = BlockFrame(0x8E80, data);
    ASSERT_EQ(f.size(), 133u);
    EXPECT_EQ(f[0], 0x02);
    EXPECT_EQ(f[1], 0x83);
    EXPECT_EQ(f[2], 0x8E);
    EXPECT_EQ(f[3], 0x80);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), f.begin() + 4));
    // (0x8E + 0x80 + 8128) mod 256, not complemented.
    EXPECT_EQ(f[132], (0x8E + 0x80 + 8128) % 256);
    // Data bytes equal to STX and ETX go out as they are: nothing is escaped.
    data.fill(0x03);
    data[5] = 0x02;
    f = BlockFrame(0x1000, data);
    EXPECT_EQ(f.size(), 133u);
    EXPECT_EQ(f[9], 0x02);
    EXPECT_EQ(f[132], (0x10 + 127 * 3 + 2) % 256);
    data.fill(0xFF);
    EXPECT_EQ(BlockChecksum(0x0400, data), (0x04 + 128 * 0xFF) % 256);
    EXPECT_TRUE(AllBlank(data));
    data[127] = 0xFE;
    EXPECT_FALSE(AllBlank(data));
}

TEST(DownloadDisplay, LabelHexLineAndBar) {
    EXPECT_EQ(BlockLabel(5), "Block - 5 ");
    EXPECT_EQ(BlockLabel(251), "Block - 251 ");

    std::array<uint8_t, 128> data{};
    for (int i = 0; i < 128; ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
    std::string hex = HexLine(0x8E00, data);
    EXPECT_EQ(hex.size(), 49u);
    EXPECT_EQ(hex.substr(0, 8), "8E00-A1-");  // offset 0 is not shown
    EXPECT_EQ(hex.substr(46), "-AF");

    // m = k * 50 / c, halves to the even neighbour, at least 1.
    EXPECT_EQ(ProgressCells(1, 251), 1);  // 0.199 rounds to 0, raised to 1
    EXPECT_EQ(ProgressCells(251, 251), 50);
    EXPECT_EQ(ProgressCells(1, 1), 50);
    EXPECT_EQ(ProgressCells(7, 20), 18);  // 17.5 -> 18
    EXPECT_EQ(ProgressCells(9, 20), 22);  // 22.5 -> 22
    EXPECT_EQ(ProgressCells(1, 15), 3);   // 3.33
}

TEST(DownloadVerdict, EndReply) {
    EXPECT_EQ(FinalVerdict(""), Verdict::kNoReply);
    EXPECT_EQ(FinalVerdict("\x02"
                           "0\x03"),
              Verdict::kSentOk);
    EXPECT_EQ(FinalVerdict("x0y"), Verdict::kSentOk);  // only the length and the status count
    EXPECT_EQ(FinalVerdict("\x02"
                           "7\x03"),
              Verdict::kRefused);
    EXPECT_EQ(FinalVerdict("\x02"
                           "00\x03"),
              Verdict::kUnknownReply);
    EXPECT_EQ(frame::ReplyStatus("\x02"
                                 "7\x03"),
              '7');
    EXPECT_EQ(frame::ReplyStatus(""), 0);
}

}  // namespace
}  // namespace vtr::engterm
