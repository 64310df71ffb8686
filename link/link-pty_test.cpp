// The link over a real pseudo-terminal with the POSIX serial backend and the real clock: how a
// reply ends, the 3-second time-out, and ports that are missing, busy or vanish mid-exchange.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "apps/profiles.h"
#include "link/link.h"
#include "platform/posix/posix-serial.h"
#include "platform/posix/raw-line.h"
#include "platform/system-clock.h"
#include "platform/virtual.h"

namespace vtr::link {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A program whose COM1 is a fresh pseudo-terminal (the far end here) and whose COM2 is missing.
struct PtyProgram {
    explicit PtyProgram(const frame::Profile& profile = apps::PortprogProfile())
        : far(platform::RawLine::OpenPty()),
          site(Site(far->Path())),
          serial(site.com),
          machine{screen, keys, clock, files, serial},
          kit(machine),
          program(kit, profile, site) {
        static const std::vector<frame::MessageText> none;
        kit.messages = frame::MessageTable(*profile.messages,
                                           profile.messageChanges ? *profile.messageChanges : none,
                                           profile.lastMessage);
        program.comOptions = "COM1:" + profile.serialOptions;
    }
    static frame::SiteSettings Site(const std::string& com1) {
        frame::SiteSettings s;
        s.com = {com1, "/nonexistent/ttyS9", "/nonexistent/ttyS9", "/nonexistent/ttyS9"};
        return s;
    }
    // Writes to the far end after a pause, from another thread.
    std::thread Later(double seconds, std::function<void()> what) {
        return std::thread([seconds, what] {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            what();
        });
    }
    // Runs the R option as the main menu does, errors through the general handler; returns
    // the mistake text shown on row 24 (the key script is empty, so the box stays up).
    std::string RunReadRadio() {
        program.place = 1;  // the R option's place
        try {
            try {
                for (const auto& option : program.profile.options)
                    if (option.message == 203) option.run(program);  // R
            } catch (const RunError& e) {
                frame::HandleRunError(program, e);
            }
        } catch (const platform::ScriptEnded&) {
        }
        return screen.Text(24);
    }

    std::unique_ptr<platform::RawLine> far;
    frame::SiteSettings site;
    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::VirtualClock keyClock;
    platform::ScriptedKeyboard keys{keyClock};
    platform::Files files{"."};
    platform::PosixSerial serial;
    platform::Platform machine;
    frame::Kit kit;
    frame::Program program;
};

// ReadReply on the pty: the reply and the seconds it took.
std::pair<std::string, double> Timed(PtyProgram& p, Link& link) {
    double start = p.clock.Elapsed();
    std::string reply = link.ReadReply().bytes;
    return {reply, p.clock.Elapsed() - start};
}

TEST(ReadReplyPty, EtxEndingAChunkEndsTheReplyAtOnce) {
    PtyProgram p;
    Link link(p.program);
    link.SendFrame('A', "");
    EXPECT_EQ(p.far->Read(16), Bytes("\x02"
                                     "A\x03"));
    p.far->Write(
        Bytes("\x02"
              "12"));
    std::thread t = p.Later(0.1, [&] { p.far->Write(Bytes("34\x03")); });
    auto [reply, seconds] = Timed(p, link);
    t.join();
    EXPECT_EQ(reply,
              "\x02"
              "1234\x03");
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 0.5);
}

TEST(ReadReplyPty, EtxInsideAChunkWaitsForTheTimeOut) {
    PtyProgram p;
    Link link(p.program);
    p.far->Write(
        Bytes("\x02"
              "7\x03x"));
    auto [reply, seconds] = Timed(p, link);
    EXPECT_EQ(reply,
              "\x02"
              "7\x03x");
    EXPECT_NEAR(seconds, 3.0, 0.2);
}

TEST(ReadReplyPty, NothingTimesOutEmpty) {
    PtyProgram p;
    Link link(p.program);
    auto [reply, seconds] = Timed(p, link);
    EXPECT_EQ(reply, "");
    EXPECT_NEAR(seconds, 3.0, 0.2);
}

TEST(ReadReplyPty, PartialReplyAfterTheTimeOut) {
    PtyProgram p;
    Link link(p.program);
    std::thread t = p.Later(0.5, [&] {
        p.far->Write(
            Bytes("\x02"
                  "0207"));
    });
    auto [reply, seconds] = Timed(p, link);
    t.join();
    EXPECT_EQ(reply,
              "\x02"
              "0207");
    EXPECT_NEAR(seconds, 3.0, 0.2);
}

TEST(ReadReplyPty, FarEndVanishingIsAnErrorDuringTheReply) {
    PtyProgram p;
    Link link(p.program);
    p.far->Write(
        Bytes("\x02"
              "02"));
    std::thread t = p.Later(0.2, [&] { p.far.reset(); });
    double start = p.clock.Elapsed();
    try {
        link.ReadReply();
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kDeviceIoError);
        EXPECT_TRUE(e.duringReply());
    }
    t.join();
    EXPECT_LT(p.clock.Elapsed() - start, 1.0);  // at once, not at the time-out
}

TEST(ReadRadioPty, MissingBusyAndVanishingPorts) {
    {
        PtyProgram p;
        p.program.comOptions = "COM2:9600,n,8,1,rs,cs,ds,dt";
        EXPECT_EQ(p.RunReadRadio().substr(0, 40), "MISTAKE -  An error No 68/1 - press <ESC");
    }
    {
        PtyProgram p;
        std::string text;
        {
            Link other(p.program);  // the port in use elsewhere
            text = p.RunReadRadio();
        }
        EXPECT_EQ(text.substr(0, 40), "MISTAKE -  An error No 68/1 - press <ESC");
        // Closed again on the way out: the next opening succeeds.
        EXPECT_NO_THROW(Link again(p.program));
    }
    {
        PtyProgram p(apps::MobprogProfile());
        // Half an image, then the far end is gone.
        std::thread t([&] {
            while (!p.far->WaitReadable(0.05)) {
            }
            p.far->Write(
                Bytes("\x02"
                      "0112640"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            p.far.reset();
        });
        std::string text = p.RunReadRadio();
        t.join();
        EXPECT_EQ(text.substr(0, 37), "MISTAKE -  A Framing Error Occurred  ");
        EXPECT_EQ(p.screen.Text(3, 30, 19), "READ MOBILE DETAILS");
    }
}

}  // namespace
}  // namespace vtr::link
