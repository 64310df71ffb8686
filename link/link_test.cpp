// The frame, its checksum, the status texts and the reply reader of the link.
#include "link/link.h"

#include <gtest/gtest.h>

#include "apps/profiles.h"
#include "tests/scenario/harness.h"

namespace vtr::link {
namespace {

// Built from the iterator pair, so the string keeps the exact byte count and compares directly
// with the framed literals below.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(FrameChecksum, StartingValuePlusPayloadBytes) {
    // 01, 02 and the word 0304 add 1 + 2 + 3 + 4.
    EXPECT_EQ(FrameChecksum(0x55, "01020304"), 0x55 + 10);
    EXPECT_EQ(FrameChecksum(0xAA, "01020304"), 0xAA + 10);
    EXPECT_EQ(FrameChecksum(0xFA, "01020304"), 0x04);  // modulo 256
    EXPECT_EQ(FrameChecksum(0x55, ""), 0x55);
    // FF + FF + 01 is 0x1FF, of which only the low byte 0xFF stays.
    EXPECT_EQ(FrameChecksum(0, "FFFF01"), 0xFF);
}

TEST(BuildFrame, Bytes) {
    // With the last argument false the starting value 0x55 leaves no trace: STX, the command and
    // ETX are the whole frame.
    EXPECT_EQ(Text(BuildFrame('R', "", 0x55, false)), "\x02R\x03");
    // The checksum is 0x55 + 10 = 0x5F, sent as two hex characters before ETX. STX stands in a
    // literal of its own because B is a hex digit: joined, the compiler would read the B and the
    // digits after it as part of the \x escape. D needs the same split, R and W do not.
    EXPECT_EQ(Text(BuildFrame('B', "01020304", 0x55, true)),
              "\x02"
              "B01020304"
              "5F\x03");
    EXPECT_EQ(Text(BuildFrame('D', "01020304", 0xAA, true)),
              "\x02"
              "D01020304"
              "B4\x03");
    EXPECT_EQ(Text(BuildFrame('D', "0A", 0xFA, true)),
              "\x02"
              "D0A04\x03");  // leading zero kept
    EXPECT_EQ(Text(BuildFrame('W', "5AA5", 0x55, false)), "\x02W5AA5\x03");
}

// A started program of the profile, for the texts and the link.
struct Started {
    // The constructor writes the configuration and runs at once, so a test that changes the site
    // settings has to build its Scenario by hand instead.
    explicit Started(const frame::Profile& profile) : s(profile) {
        s.WriteConfig();
        s.Run("");
    }
    test::Scenario s;
};

TEST(StatusText, BothProgramsAndOperations) {
    Started port(apps::PortprogProfile());
    Started mob(apps::MobprogProfile());
    struct Case {
        std::string status, portprog, directory, mobprog;
    };
    // Status "7" is success and gives no text. "9" and "\xFF" both take the text for any other
    // status; the second also covers a character that is negative where char is signed. The empty
    // status stands for no reply.
    for (const Case& c : std::initializer_list<Case>{
             {"7", "", "", ""},
             {"0", "unknown command sent to portable", "unknown command sent to portable",
              "unknown command sent to mobile"},
             {"1", "contact Vantora U.K - 1", "bad character count", "contact Vantora - 1"},
             {"2", "contact Vantora U.K - 2", "bad hex chars", "contact Vantora - 2"},
             {"3", "contact Vantora U.K - 3", "sumcheck error", "contact Vantora - 3"},
             {"4", "bad eerom blow", "bad eerom blow", "error in programming eeprom"},
             {"5", "illegal or faulty eerom", "illegal or faulty eerom", "illegal or faulty eerom"},
             {"9", "indeterminate error", "indeterminate error", "indeterminate error"},
             {"\xFF", "indeterminate error", "indeterminate error", "indeterminate error"},
             {"", "Portable did not reply", "Portable did not reply", "Mobile did not reply"},
         }) {
        EXPECT_EQ(StatusText(*port.s.program, c.status, StatusTexts::kProgramming), c.portprog)
            << c.status;
        EXPECT_EQ(StatusText(*port.s.program, c.status, StatusTexts::kDirectoryText), c.directory)
            << c.status;
        EXPECT_EQ(StatusText(*mob.s.program, c.status, StatusTexts::kProgramming), c.mobprog)
            << c.status;
    }
    // mobprog's texts are messages and follow the override file.
    port.s.kit->messages.Set(161, "ring the office");
    // Both programs get the same override, so the unchanged portprog text below shows that it is
    // fixed and not merely that nothing was set.
    mob.s.kit->messages.Set(161, "ring the office");
    EXPECT_EQ(StatusText(*mob.s.program, "2", StatusTexts::kProgramming), "ring the office - 2");
    EXPECT_EQ(StatusText(*port.s.program, "2", StatusTexts::kProgramming),
              "contact Vantora U.K - 2");
}

TEST(Link, FramesUseTheSiteChecksumStart) {
    test::Scenario s(apps::MobprogProfile());
    // Set before WriteConfig and Run, so that the started program works with it. The frame below
    // then ends in 0x10 + 10 = 0x1A.
    s.site.mobprogChecksumStart = 0x10;
    s.WriteConfig();
    s.Run("");
    Link link(*s.program);
    link.SendFrame('B', "01020304", true);
    // Raw bytes go out as they are, without STX, checksum or ETX, and follow the frame directly in
    // what was sent.
    link.SendRaw({13, 10});
    EXPECT_EQ(Text(s.serial.Sent()),
              "\x02"
              "B01020304"
              "1A\x03\r\n");
}

// Replies put on the wire in the given chunks after each frame.
class Chunks : public platform::SerialPeer {
  public:
    // Each delay counts from the frame that triggers the chunks, not from the chunk before: delays
    // of 0.1 and 0.5 end the reply at 0.5 seconds, not 0.6.
    std::vector<std::pair<double, std::string>> chunks;  // delay, bytes
    void OnBytes(const std::vector<uint8_t>&, platform::PeerLine& line) override {
        for (const auto& [delay, bytes] : chunks)
            line.Send(std::vector<uint8_t>(bytes.begin(), bytes.end()), delay);
    }
};

TEST(ReadReply, EndsOnEtxAtTheEndOfAChunkOrAfterThreeSeconds) {
    struct Case {
        std::vector<std::pair<double, std::string>> chunks;
        std::string reply;
        double seconds;  // until ReadReply returned
    };
    // Each case gives the chunks, the bytes expected back and the waiting time. A chunk ending in
    // ETX returns at its own delay; otherwise the reader waits the full three seconds and returns
    // what had come by then, which is nothing for a chunk at 3.2.
    for (const Case& c : std::initializer_list<Case>{
             {{{0.2,
                "\x02"
                "7\x03"}},
              "\x02"
              "7\x03",
              0.2},
             {{{0.1,
                "\x02"
                "12"},
               {0.5, "34\x03"}},
              "\x02"
              "1234\x03",
              0.5},
             {{{0.1,
                "\x02"
                "7\x03x"}},
              "\x02"
              "7\x03x",
              3.0},  // ETX inside a chunk does not end it
             {{{0.1,
                "\x02"
                "12"}},
              "\x02"
              "12",
              3.0},          // incomplete
             {{}, "", 3.0},  // nothing
             {{{2.9, "\x03"}}, "\x03", 2.9},
             {{{3.2,
                "\x02"
                "7\x03"}},
              "",
              3.0},  // too late
         }) {
        Started st(apps::PortprogProfile());
        Chunks peer;
        peer.chunks = c.chunks;
        // The peer answers from OnBytes, so it must be in place before the frame is sent.
        st.s.serial.SetPeer(&peer);
        Link link(*st.s.program);
        link.SendFrame('A', "");
        // Taken after sending, so that the measured time is that of ReadReply alone.
        double start = st.s.clock.Elapsed();
        EXPECT_EQ(link.ReadReply().bytes, c.reply);
        EXPECT_NEAR(st.s.clock.Elapsed() - start, c.seconds, 0.01) << c.reply;
    }
}

TEST(ReadReply, AFloodIsReadButNotKept) {
    Started st(apps::PortprogProfile());
    Chunks peer;
    // 65536 bytes without an ETX: no chunk can end the reply early, and far more arrives than the
    // 4096 bytes allowed below.
    peer.chunks = {{0.1, std::string(1 << 16, 'x')}};
    st.s.serial.SetPeer(&peer);
    Link link(*st.s.program);
    link.SendFrame('A', "");
    std::string reply = link.ReadReply().bytes;
    EXPECT_LE(reply.size(), 4096u);
    EXPECT_EQ(reply.substr(0, 3), "xxx");
    EXPECT_EQ(st.s.serial.Received().size(), 1u << 16);  // all taken from the port
}

TEST(ReadReply, PortErrorsAreMarkedAsDuringTheReply) {
    Started st(apps::PortprogProfile());
    Chunks peer;
    peer.chunks = {{0.1, "\x02"}};
    st.s.serial.SetPeer(&peer);
    Link link(*st.s.program);
    link.SendFrame('A', "");
    // Set after the frame has gone out, so that the error strikes while the reply is read and not
    // while sending.
    st.s.serial.FailRead(kDeviceIoError);
    try {
        link.ReadReply();
        // Reached only when ReadReply returns normally, which would otherwise let the test pass
        // without checking anything.
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kDeviceIoError);
        EXPECT_TRUE(e.duringReply());
    }
}

}  // namespace
}  // namespace vtr::link
