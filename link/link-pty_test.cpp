// The link over a real pseudo-terminal with the POSIX serial backend and the real clock: how a
// reply ends, the 3-second time-out, and ports that are missing, busy or vanish mid-exchange.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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
    EXPECT_LT(seconds, 2.0);  // at the ETX, well short of the 3-second time-out
}

// The 3-second time-out on the real clock: whatever came by then is the reply, and the wait is
// the whole time-out. The cases wait side by side, each on a pseudo-terminal of its own, so the
// time-out is waited out once. (What ends a reply, case by case, is
// ReadReply.EndsOnEtxAtTheEndOfAChunkOrAfterThreeSeconds on the virtual clock.)
TEST(ReadReplyPty, TheTimeOutIsThreeSecondsOfTheRealClock) {
    struct Case {
        const char* name;
        std::string first;    // at once
        double laterSeconds;  // and after that pause
        std::string later;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"ETX inside a chunk",
         "\x02"
         "7\x03x",
         0, "",
         "\x02"
         "7\x03x"},
        {"nothing", "", 0, "", ""},
        {"a partial reply after a pause", "", 0.5,
         "\x02"
         "0207",
         "\x02"
         "0207"},
    };
    std::vector<std::unique_ptr<PtyProgram>> programs;
    for (size_t i = 0; i < cases.size(); ++i) programs.push_back(std::make_unique<PtyProgram>());
    std::vector<std::pair<std::string, double>> results(cases.size());
    std::vector<std::thread> waits;
    for (size_t i = 0; i < cases.size(); ++i)
        waits.emplace_back([&, i] {
            PtyProgram& p = *programs[i];
            const Case& c = cases[i];
            Link link(p.program);
            if (!c.first.empty()) p.far->Write(Bytes(c.first));
            std::thread later;
            if (!c.later.empty())
                later = p.Later(c.laterSeconds, [&] { p.far->Write(Bytes(c.later)); });
            results[i] = Timed(p, link);
            if (later.joinable()) later.join();
        });
    for (std::thread& t : waits) t.join();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i].first, cases[i].reply);
        // Never short of the time-out; a wait that went on (a second time-out) is well past 5 s.
        EXPECT_GE(results[i].second, 2.99);
        EXPECT_LT(results[i].second, 5.0);
    }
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
    EXPECT_LT(p.clock.Elapsed() - start, 2.0);  // at once, well short of the time-out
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
