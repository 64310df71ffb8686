// The in-memory serial pair's discard: what is due by the virtual clock is thrown away and
// received, what is not yet due still comes; a close drops what the port had not read.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/virtual.h"

namespace vtr::platform {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// The clock is declared before the serial pair because the pair is constructed on it.
struct Pair {
    VirtualClock clock;
    MemorySerial serial{clock};
    std::unique_ptr<SerialPort> Open() {
        return serial.Open(ParsePortOptions("COM1:9600,n,8,1,rs,cs,ds,dt"));
    }
};

TEST(MemorySerialDiscard, TakesWhatIsDueAndLeavesWhatIsNot) {
    Pair p;
    p.serial.Inject(Bytes("OLD"));  // before the open: waits there
    auto port = p.Open();
    p.serial.Inject(Bytes("ER"));
    // Due half a second from now: the discard, made at time 0, must stop in front of it.
    p.serial.Inject(Bytes("NEW"), 0.5);
    Discarded thrown = port->Discard();
    EXPECT_EQ(thrown.bytes, Bytes("OLDER"));
    EXPECT_EQ(thrown.count, 5u);
    EXPECT_EQ(p.serial.Received(), Bytes("OLDER")) << "discarded bytes were received";
    EXPECT_EQ(port->Discard().count, 0u);
    // Moves the clock on by the half second, after which the late bytes can be read.
    ASSERT_TRUE(port->WaitReadable(1.0));
    EXPECT_EQ(port->ReadAvailable(16), Bytes("NEW"));
}

TEST(MemorySerialDiscard, KeepsTheFirstBytesOfAFloodAndCountsAll) {
    Pair p;
    auto port = p.Open();
    std::vector<uint8_t> flood(5000);
    for (size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<uint8_t>(i);
    // Two chunks, so the limit falls inside the second: 3000 bytes are kept from the first and
    // 1096 from the second, while the other 904 are just counted.
    p.serial.Inject(std::vector<uint8_t>(flood.begin(), flood.begin() + 3000));
    p.serial.Inject(std::vector<uint8_t>(flood.begin() + 3000, flood.end()));
    Discarded thrown = port->Discard();
    EXPECT_EQ(thrown.count, 5000u);
    EXPECT_EQ(thrown.bytes, std::vector<uint8_t>(flood.begin(), flood.begin() + Discarded::kKept));
    EXPECT_FALSE(port->WaitReadable(0.5)) << "all of it was thrown away";
}

TEST(MemorySerialDiscard, ACloseDropsWhatWasNotReadAndAFailingDiscardRaises) {
    Pair p;
    auto port = p.Open();
    p.serial.Inject(Bytes("unread"));
    p.serial.Inject(Bytes("on its way"), 1);
    port->Close();
    // Passes the second at which the late bytes were due, to show that they do not turn up on the
    // reopened port.
    p.clock.Advance(2);
    // The new port is opened before the assignment destroys the old one. The old one is already
    // closed, so its destructor leaves the new port's state alone.
    port = p.Open();
    EXPECT_EQ(port->Discard().count, 0u);

    p.serial.FailDiscard(kDeviceIoError);
    try {
        port->Discard();
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kDeviceIoError);
    }
}

}  // namespace
}  // namespace vtr::platform
