// The reply wait against the in-memory serial pair and the virtual clock: what ends a reply,
// how much of it is kept, the 3 seconds, and the time the screen held the program.
#include "wire/reply-wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/virtual.h"

namespace vtr::frame {
namespace {

const std::string stx(1, static_cast<char>(kStx)), etx(1, static_cast<char>(kEtx));

struct Chunk {
    double due;  // seconds after the wait begins
    std::string bytes;
};

// The slice work of a test: one of its calls takes `seconds`; `held` says whether the screen
// held the program for them (they are returned) or they are only time it took (not returned).
struct SliceTime {
    int call = -1;
    double seconds = 0;
    bool held = true;
};

struct Wait {
    platform::VirtualClock clock;
    platform::MemorySerial serial{clock};
    std::unique_ptr<platform::SerialPort> port =
        serial.Open(platform::ParsePortOptions("COM1:9600,n,8,1,rs,cs,ds,dt"));
    // The time between the end of one slice's work and the start of the next.
    double longestGap = 0;

    void Send(const std::vector<Chunk>& chunks) {
        for (const Chunk& c : chunks)
            serial.Inject(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), c.due);
    }
    void Collect(std::string& reply, SliceTime slow = {}, std::function<void(int call)> also = {}) {
        int calls = 0;
        double lastEnd = clock.Elapsed();
        CollectReply(
            *port, clock,
            [&] {
                longestGap = std::max(longestGap, clock.Elapsed() - lastEnd);
                if (also) also(calls);
                double held = 0;
                if (calls++ == slow.call) {
                    clock.Advance(slow.seconds);
                    if (slow.held) held = slow.seconds;
                }
                lastEnd = clock.Elapsed();
                return held;
            },
            reply);
        longestGap = std::max(longestGap, clock.Elapsed() - lastEnd);
    }
};

TEST(CollectReply, EndsOnEtxKeepsFourKilobytesAndGivesUpAfterThreeSeconds) {
    const std::string x3000(3000, 'x'), y3000(3000, 'y');
    struct Case {
        std::string name;
        std::vector<Chunk> chunks;
        SliceTime slow;
        std::string reply;
        double seconds;  // until the wait ended
    };
    const Case cases[] = {
        {"ETX ending a chunk", {{0.4, stx + "0"}, {0.6, etx}}, {}, stx + "0" + etx, 0.6},
        {"ETX inside a chunk", {{0.1, stx + "7" + etx + "x"}}, {}, stx + "7" + etx + "x", 3.0},
        {"nothing", {}, {}, "", 3.0},
        {"a reply after the 3 seconds", {{3.2, stx + "7" + etx}}, {}, "", 3.0},
        {"4096 kept over chunks, the ETX beyond them still ends it",
         {{0.1, x3000}, {0.2, y3000}, {0.3, "z" + etx}},
         {},
         x3000 + std::string(1096, 'y'),
         0.3},
        {"a chunk longer than one read",
         {{0.1, std::string(5000, 'x') + etx}},
         {},
         std::string(4096, 'x'),
         0.1},
        {"5 seconds held do not count", {}, {0, 5.0, true}, "", 8.0},
        {"a reply that came while the screen held the wait",
         {{4.0, stx + "0" + etx}},
         {0, 5.0, true},
         stx + "0" + etx,
         5.0},
        // Slow work, not a hold, takes the clock past the deadline: what is there is still read.
        {"a reply there when the time is up",
         {{3.5, stx + "0" + etx}},
         {11, 1.0, false},
         stx + "0" + etx,
         3.75},
        {"nothing there when the time is up", {{3.9, stx + "0" + etx}}, {11, 1.0, false}, "", 3.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wait w;
        w.Send(c.chunks);
        std::string reply;
        w.Collect(reply, c.slow);
        EXPECT_EQ(reply, c.reply);
        EXPECT_NEAR(w.clock.Elapsed(), c.seconds, 1e-6);
        EXPECT_LE(w.longestGap, kReplySlice + 1e-9);  // the clock on row 1 kept
    }
}

TEST(CollectReply, APortErrorPassesWithWhatCameBefore) {
    Wait w;
    w.Send({{0.1, stx + "0"}, {0.3, "0" + etx}});
    std::string reply;
    try {
        w.Collect(reply, {}, [&w](int call) {
            if (call == 1) w.serial.FailRead(kDeviceIoError);  // the cable pulled after a chunk
        });
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kDeviceIoError);
    }
    EXPECT_EQ(reply, stx + "0");
}

}  // namespace
}  // namespace vtr::frame
