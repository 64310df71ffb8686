/*
 * Checks the trace at two levels: the bare line format, and whole trace files produced by a
 * TracingSerial over the in-memory serial pair. The virtual clock starts at 10:30:00 and moves
 * when a wait asks it to, so the expected time stamps are exact text.
 */
#include "platform/serial-trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "platform/virtual.h"
#include "tests/scenario/harness.h"

namespace vtr::platform {
namespace {

TEST(SerialTrace, HexWithPrintableColumn) {
    std::vector<uint8_t> bytes = {0x02, 'R', 0x03};
    // Three bytes fill 9 columns; the 13 empty places of 3 columns make the 39 spaces before the
    // gap and the text.
    EXPECT_EQ(TraceLines('>', bytes),
              "> " + std::string(" 02 52 03") + std::string(39, ' ') + "  .R.\n");
    std::vector<uint8_t> long_(20, 0xC8);
    std::string lines = TraceLines('<', long_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);  // 16 bytes to a line
    // Four values directly followed by text can match on the full first line alone: the second has
    // 36 blanks in between.
    EXPECT_NE(lines.find(" C8 C8 C8 C8  ...."), std::string::npos);
}

// Answers each write, whatever it holds, with the same three bytes due a quarter of a second
// later.
struct Echo : SerialPeer {
    void OnBytes(const std::vector<uint8_t>&, PeerLine& line) override {
        line.Send({0x02, '7', 0x03}, 0.25);
    }
};

TEST(SerialTrace, EveryByteBothWaysWithTime) {
    test::TempDir dir;
    std::string path = dir.Path() + "/trace.txt";
    VirtualClock clock;
    Echo echo;
    MemorySerial memory(clock, &echo);
    {
        // The inner block destroys the port and then the trace, which closes the file before it is
        // read below.
        TracingSerial trace(memory, clock, path);
        auto port = trace.Open(ParsePortOptions("COM2:9600,n,8,1,rs,cs,ds,dt"));
        port->Write({0x02, 'A', 0x03});
        // Moves the virtual clock to the moment the answer is due, hence +0.250 on the received
        // line while the time of day, in whole seconds, stays 10:30:00.
        ASSERT_TRUE(port->WaitReadable(1));
        EXPECT_EQ(port->ReadAvailable(100).size(), 3u);
        port->Close();
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    EXPECT_NE(t.find("10:30:00 +0.000 # open COM2 9600\n"), std::string::npos) << t;
    EXPECT_NE(t.find("10:30:00 +0.000 >  02 41 03"), std::string::npos) << t;
    EXPECT_NE(t.find("10:30:00 +0.250 <  02 37 03"), std::string::npos) << t;
    EXPECT_NE(t.find(".7."), std::string::npos) << t;
    EXPECT_NE(t.find("# close"), std::string::npos) << t;
}

std::string TraceOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SerialTrace, DiscardedBytesAreReceivedBytesUnderANote) {
    struct Case {
        std::vector<uint8_t> waiting;
        std::string note;  // none when empty
        size_t lines;      // of received bytes
    };
    // The third case passes the 4096 kept bytes: at 16 to a line they make 256 lines. The last has
    // nothing waiting and expects no note.
    const Case cases[] = {
        {{0x02, '7', 0x03}, "# discarded 3 bytes waiting unread\n", 1},
        {{'x'}, "# discarded 1 byte waiting unread\n", 1},
        {std::vector<uint8_t>(5000, 'z'),
         "# discarded 5000 bytes waiting unread, the first 4096 shown\n", 256},
        {{}, "", 0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string path = dir.Path() + "/trace.txt";
        VirtualClock clock;
        MemorySerial memory(clock);
        TracingSerial trace(memory, clock, path);
        auto port = trace.Open(ParsePortOptions("COM1:9600,n,8,1,rs,cs,ds,dt"));
        if (!c.waiting.empty()) memory.Inject(c.waiting);
        EXPECT_EQ(port->Discard().count, c.waiting.size());
        // Read while the trace is still open, which works because each entry is flushed.
        const std::string t = TraceOf(path);
        // Counting "<" counts received lines, as neither the notes nor the bytes of these cases
        // contain that character.
        const size_t received = static_cast<size_t>(std::count(t.begin(), t.end(), '<'));
        EXPECT_EQ(received, c.lines) << t;
        if (c.note.empty()) {
            EXPECT_EQ(t.find("discarded"), std::string::npos) << t;
            continue;
        }
        const size_t note = t.find("10:30:00 +0.000 " + c.note);
        ASSERT_NE(note, std::string::npos) << t;
        // The stamp is 16 characters long and the note includes its line end, so the first
        // received line must follow the note directly.
        EXPECT_EQ(t.find("10:30:00 +0.000 < ", note), note + c.note.size() + 16) << t;
        if (c.waiting.size() == 3) {
            EXPECT_NE(t.find("<  02 37 03"), std::string::npos) << t;
        }
    }

    // A discard that fails is noted, as a failed read is.
    test::TempDir dir;
    VirtualClock clock;
    MemorySerial memory(clock);
    TracingSerial trace(memory, clock, dir.Path() + "/trace.txt");
    auto port = trace.Open(ParsePortOptions("COM1:9600,n,8,1,rs,cs,ds,dt"));
    memory.FailDiscard(kDeviceIoError);
    EXPECT_THROW(port->Discard(), RunError);
    EXPECT_NE(TraceOf(dir.Path() + "/trace.txt").find("# discard failed: error 57: serial discard"),
              std::string::npos);
}

TEST(SerialTrace, OffWithoutAFileAndRefusedWhenItCannotBeWritten) {
    VirtualClock clock;
    MemorySerial memory(clock);
    std::unique_ptr<TracingSerial> holder;
    EXPECT_EQ(&WithTrace(memory, clock, "", holder), &memory);
    EXPECT_FALSE(holder);
    try {
        // Opening for append creates a missing file but not a missing directory, so the
        // constructor throws.
        WithTrace(memory, clock, "/nonexistent-dir/trace.txt", holder);
        FAIL();
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kPathAccessError);
    }
}

}  // namespace
}  // namespace vtr::platform
