// The Windows serial port against radiosim of the Linux build, on the pseudo-terminal that the
// wine prefix maps to the COM port VTR_WINE_COM names. tests/e2e-windows/com_port_discard.sh
// sets that up and runs these; the test shards leave them out.
#include "platform/windows/win-serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/errors.h"

namespace vtr::platform {
namespace {

// The read frame, which the radio answers with its image, ETX last.
const std::vector<uint8_t> kReadFrame = {0x02, 'A', 0x03};

void Pause(int millis) {
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

// A reply read as the programs read it: until its ETX, at most 3 seconds.
std::vector<uint8_t> Reply(SerialPort& port) {
    std::vector<uint8_t> reply;
    while ((reply.empty() || reply.back() != 0x03) && port.WaitReadable(3.0)) {
        const std::vector<uint8_t> chunk = port.ReadAvailable(4096);
        reply.insert(reply.end(), chunk.begin(), chunk.end());
    }
    return reply;
}

class WinSerialOnRadio : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* com = std::getenv("VTR_WINE_COM");
        ASSERT_TRUE(com && *com) << "VTR_WINE_COM names the COM port of the radio";
        serial = std::make_unique<WinSerial>(std::array<std::string, 4>{com, com, com, com});
    }
    std::unique_ptr<SerialPort> Open() {
        return serial->Open(ParsePortOptions("COM1:9600,n,8,1,rs,cs,ds,dt"));
    }
    std::unique_ptr<WinSerial> serial;
};

TEST_F(WinSerialOnRadio, DiscardThrowsAwayWhatWaitsAndNothingThatComesAfter) {
    auto port = Open();
    // The answer read whole, as what the discards below are measured against.
    port->Write(kReadFrame);
    const std::vector<uint8_t> answer = Reply(*port);
    ASSERT_GT(answer.size(), 3u);
    ASSERT_EQ(answer.front(), 0x02);
    ASSERT_EQ(answer.back(), 0x03);

    // An answer left unread is thrown away whole, and nothing of it is read after.
    port->Write(kReadFrame);
    Pause(500);
    Discarded thrown = port->Discard();
    EXPECT_EQ(thrown.bytes, answer);
    EXPECT_EQ(thrown.count, answer.size());
    EXPECT_FALSE(port->WaitReadable(0.3)) << "nothing of it is left to read";

    // Its first byte taken by a wait: the discard throws that away too.
    port->Write(kReadFrame);
    ASSERT_TRUE(port->WaitReadable(3.0));
    Pause(500);
    thrown = port->Discard();
    EXPECT_EQ(thrown.bytes, answer);
    EXPECT_FALSE(port->WaitReadable(0.3));

    // What comes after a discard is read as it came.
    EXPECT_EQ(port->Discard().count, 0u);
    port->Write(kReadFrame);
    EXPECT_EQ(Reply(*port), answer);

    // An answer that came while the port was closed: the open keeps it for the discard.
    port->Write(kReadFrame);
    port->Close();
    Pause(500);
    port = Open();
    thrown = port->Discard();
    EXPECT_EQ(thrown.bytes, answer);
    port->Write(kReadFrame);
    EXPECT_EQ(Reply(*port), answer);
}

}  // namespace
}  // namespace vtr::platform
