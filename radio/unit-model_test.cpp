// The engineering unit model on its own: frames taken by length, checksums, replies, faults.
#include "radio/unit-model.h"

#include <gtest/gtest.h>

namespace vtr::radio {
namespace {

using Bytes = std::vector<uint8_t>;

struct UnitFixture : ::testing::Test {
    platform::VirtualClock clock;
    UnitModel unit;
    platform::MemorySerial serial{clock, &unit};
    std::unique_ptr<platform::SerialPort> port =
        serial.Open(platform::ParsePortOptions("COM1:19200,n,8,1,rs,cs,ds,cd,dt"));

    Bytes Block(int address, uint8_t fill, int checksumError = 0) {
        Bytes f = {0x02, 0x83, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
        unsigned sum = f[2] + f[3];
        for (int i = 0; i < 128; ++i) {
            uint8_t b = i == 0 ? 0x03 : i == 1 ? 0x02 : fill;  // ETX and STX inside the data
            f.push_back(b);
            sum += b;
        }
        f.push_back(static_cast<uint8_t>(sum + checksumError));
        return f;
    }
    // Everything that arrives within `seconds`, as the chunks it came in.
    std::vector<Bytes> Replies(double seconds = 1) {
        std::vector<Bytes> out;
        double end = clock.Elapsed() + seconds;
        while (clock.Elapsed() < end && port->WaitReadable(end - clock.Elapsed()))
            out.push_back(port->ReadAvailable(4096));
        return out;
    }
};

TEST_F(UnitFixture, TakesFramesByLengthAndStoresBlocks) {
    port->Write({0x02, 'H', 0x03});
    EXPECT_TRUE(Replies().empty());  // the start frame is not answered
    EXPECT_EQ(unit.StartFrames(), 1);
    // A block frame in three writes, with junk before it.
    Bytes f = Block(0x8E00, 0x5A);
    port->Write({0x41, 0x03});
    port->Write(Bytes(f.begin(), f.begin() + 5));
    port->Write(Bytes(f.begin() + 5, f.begin() + 100));
    port->Write(Bytes(f.begin() + 100, f.end()));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '0', 0x03}}));
    EXPECT_EQ(unit.Memory()[0x8E00], 0x03);
    EXPECT_EQ(unit.Memory()[0x8E01], 0x02);
    EXPECT_EQ(unit.Memory()[0x8E7F], 0x5A);
    EXPECT_EQ(unit.Memory()[0x8E80], 0xFF);  // erased memory elsewhere

    port->Write(Block(0x1000, 0x11, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '3', 0x03}}));
    EXPECT_EQ(unit.Memory()[0x1005], 0xFF);  // a bad block is not stored
    EXPECT_EQ(unit.BadChecksums(), 1);

    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '0', 0x03}}));
    EXPECT_EQ(unit.EndFrames(), 1);
    EXPECT_EQ(unit.BlockAddresses(), (std::vector<int>{0x8E00, 0x1000}));
}

TEST_F(UnitFixture, FaultsAndPace) {
    unit.SetFault(1, UnitModel::Silence());
    unit.SetFault(2, UnitModel::Pieces({{0x02, '0'}, {0x03}}, 0.2));
    port->Write(Block(0x1000, 1));
    EXPECT_TRUE(Replies().empty());
    port->Write(Block(0x1080, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '0'}, {0x03}}));

    // radiosim's faults: B for the block frames, E for the end frame.
    unit.faults.status['B'] = '7';
    unit.faults.split = "E";
    port->Write(Block(0x1100, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '7', 0x03}}));
    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02}, {'0', 0x03}}));
    unit.faults = Faults{};
    unit.faults.garbage['E'] = 4;
    port->Write({0x02, 0x00});
    std::vector<Bytes> noise = Replies();
    ASSERT_EQ(noise.size(), 1u);
    EXPECT_EQ(noise[0].size(), 4u);
    EXPECT_NE(noise[0].back(), 0x03);
    unit.faults = Faults{};

    unit.SetPace(19200);
    double t0 = clock.Elapsed();
    port->Write(Block(0x1100, 1));
    ASSERT_TRUE(port->WaitReadable(1));
    EXPECT_NEAR(clock.Elapsed() - t0, 136 * 10.0 / 19200, 1e-9);
}

TEST_F(UnitFixture, CutAlternateAndHangupAsTheRadiosHaveThem) {
    const std::vector<Bytes> ok = {{0x02, '0', 0x03}}, none;
    // A cut keeps the first bytes of the reply, over the pieces of a split one too; the end
    // frame is not among the letters.
    unit.faults.cut['B'] = 2;
    port->Write(Block(0x1000, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02, '0'}}));
    unit.faults.split = "B";
    unit.faults.cut['B'] = 1;
    port->Write(Block(0x1000, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02}}));
    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), ok);

    // Every other frame of the letters is answered, the first one first.
    unit.faults = Faults{};
    unit.faults.alternate = "*";
    for (const std::vector<Bytes>& want : {ok, none, ok, none}) {
        port->Write(Block(0x1000, 1));
        EXPECT_EQ(Replies(), want);
    }
    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), ok);
    EXPECT_EQ(unit.BlockAddresses().size(), 6u);  // the frames not answered were taken all the same

    // A hang-up: half the reply (STX), then nothing more, to any frame.
    unit.faults = Faults{};
    unit.faults.hangup = "B";
    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), ok);
    EXPECT_FALSE(unit.HungUp());
    port->Write(Block(0x1000, 1));
    EXPECT_EQ(Replies(), (std::vector<Bytes>{{0x02}}));
    EXPECT_TRUE(unit.HungUp());
    port->Write({0x02, 0x00});
    EXPECT_EQ(Replies(), none);
}

}  // namespace
}  // namespace vtr::radio
