// Benchmark: programming runs (interrogation, "B", "D", the read-back "A" and their replies)
// of portprog and mobprog against radiosim --pace 9600 on a pseudo-terminal, through the real
// serial port code and the real clock. Each run's wall time is set beside the line time of the
// bytes it exchanged plus its three 0.1-second pauses. Prints figures; it never fails a build.
// Target: each run within 10 ms of that sum.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/profiles.h"
#include "bench/paced-radio.h"
#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/virtual.h"
#include "program/config-record.h"
#include "program/program.h"

namespace {

using namespace vtr;
using bench::CountingSerial;
using bench::StartRadio;
using Clock = std::chrono::steady_clock;

constexpr int kBaud = 9600;
constexpr double kPauses = 0.3;  // the run's three 0.1-second waits, the read-back's included
constexpr int kRuns = 5;

// Plays a script of keys; a marked key starts a run's timing, which the next request for a
// key ends (the keyboard is not read while the radio is being programmed).
class TimedKeyboard : public platform::Keyboard {
  public:
    struct Run {
        double seconds;
        size_t bytes;
        bool ok;  // the success question is on the screen
    };
    TimedKeyboard(const std::string& keys, char mark, CountingSerial& serial,
                  const platform::TextScreen& screen)
        : keys_(keys), mark_(mark), serial_(serial), screen_(screen) {}
    std::optional<platform::Key> Poll(double) override {
        if (started_) {
            runs.push_back({std::chrono::duration<double>(Clock::now() - start_).count(),
                            serial_.bytes,
                            screen_.Text(23).find("That sent O-K") != std::string::npos});
            started_ = false;
        }
        if (next_ >= keys_.size()) throw platform::ScriptEnded();
        char c = keys_[next_++];
        if (c == mark_) {
            c = 'Y';
            started_ = true;
            serial_.bytes = 0;
            start_ = Clock::now();
        }
        return platform::Key::Char(static_cast<unsigned char>(c));
    }
    std::vector<Run> runs;

  private:
    std::string keys_;
    char mark_;
    CountingSerial& serial_;
    const platform::TextScreen& screen_;
    size_t next_ = 0;
    bool started_ = false;
    Clock::time_point start_;
};

void Bench(const std::string& radiosim, const std::string& dir, const frame::Profile& profile,
           const char* kind) {
    pid_t radio = StartRadio(radiosim, dir, kind, kBaud);
    if (radio < 0) {
        std::printf("%-8s  radiosim did not start (%s)\n", profile.name.c_str(), radiosim.c_str());
        return;
    }
    // To the box screen, then [P] and "OK to Program" (marked "!") and "Program Another" (Y).
    std::string keys = "PTEST\rCUST1\rN";
    for (int i = 0; i < kRuns; ++i) keys += "P!Y";

    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::Files files(dir);
    auto system =
        platform::SystemSerial({dir + "/COM1", dir + "/COM2", dir + "/COM3", dir + "/COM4"});
    CountingSerial serial(*system);
    TimedKeyboard keyboard(keys, '!', serial, screen);
    platform::Platform machine{screen, keyboard, clock, files, serial};
    frame::Kit kit(machine);
    frame::Program program(kit, profile, frame::SiteSettings{});
    std::string farewell;
    try {
        frame::RunProgram(program, farewell);
    } catch (const platform::ScriptEnded&) {
    }
    ::kill(radio, SIGTERM);
    ::waitpid(radio, nullptr, 0);

    bool ok = keyboard.runs.size() == kRuns;
    for (const auto& r : keyboard.runs) ok = ok && r.ok;
    if (!ok) {
        std::printf("%-8s  the runs did not all succeed:\n", profile.name.c_str());
        for (int row = 20; row <= 24; ++row) std::printf("  %s\n", screen.Text(row).c_str());
        return;
    }
    for (size_t i = 0; i < keyboard.runs.size(); ++i) {
        const auto& r = keyboard.runs[i];
        const double line = static_cast<double>(r.bytes) * 10 / kBaud;
        const double over = (r.seconds - line - kPauses) * 1000;
        std::printf(
            "%-8s run %zu  %zu bytes  line %.1f ms + pauses 300 ms = %.1f ms  wall %.1f ms  "
            "over %+.1f ms  %s\n",
            profile.name.c_str(), i + 1, r.bytes, line * 1000, (line + kPauses) * 1000,
            r.seconds * 1000, over,
            over <= 10 && over >= -10 ? "(within 10 ms)" : "(target missed)");
    }
}

}  // namespace

int main(int, char** argv) {
    const std::string radiosim = bench::RadiosimBeside(argv[0]);
    const std::string dir = bench::ScratchWithFiles();
    if (dir.empty()) return 1;
    std::printf(
        "programming runs against radiosim --pace %d (target: within 10 ms of line time + "
        "pauses)\n",
        kBaud);
    Bench(radiosim, dir, apps::PortprogProfile(), "portable");
    Bench(radiosim, dir, apps::MobprogProfile(), "mobile");
    std::filesystem::remove_all(dir);
    return 0;
}
