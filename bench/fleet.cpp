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
#include "fleet/fleet-file.h"
#include "frame/config-record.h"
#include "frame/program.h"
#include "network/net-file.h"
#include "platform/posix-serial.h"
#include "platform/system-clock.h"

namespace {

using namespace vtr;
using Clock = std::chrono::steady_clock;

constexpr int kBaud = 9600;
constexpr double kPauses = 0.3;  // the run's three 0.1-second waits, the read-back's included
constexpr int kRuns = 5;

// Counts the bytes both ways on the ports it opens.
class CountingSerial : public platform::SerialOpener {
  public:
    explicit CountingSerial(platform::SerialOpener& inner) : inner_(inner) {}
    std::unique_ptr<platform::SerialPort> Open(const platform::PortOptions& o) override {
        return std::make_unique<Port>(inner_.Open(o), bytes);
    }
    size_t bytes = 0;

  private:
    class Port : public platform::SerialPort {
      public:
        Port(std::unique_ptr<platform::SerialPort> p, size_t& n) : p_(std::move(p)), n_(n) {}
        void Write(const std::vector<uint8_t>& b) override {
            p_->Write(b);
            n_ += b.size();
        }
        bool WaitReadable(double t) override { return p_->WaitReadable(t); }
        std::vector<uint8_t> ReadAvailable(size_t m) override {
            auto b = p_->ReadAvailable(m);
            n_ += b.size();
            return b;
        }
        void Close() override { p_->Close(); }

      private:
        std::unique_ptr<platform::SerialPort> p_;
        size_t& n_;
    };
    platform::SerialOpener& inner_;
};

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
        if (next_ >= keys_.size()) throw ScriptEnded();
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

void WriteFiles(const std::string& dir) {
    frame::ConfigRecord config;
    config.port = 1;
    config.values = {11, 1, 33, 71, 55, 566, 7, 8, 9, 10, 11, 12, 13, 0x1234};
    std::ofstream(dir + "/config.vtr", std::ios::binary) << frame::EncodeConfigRecord(config);
    network::NetworkRecord net = network::NetworkRecord::New();
    for (int c = 1; c <= 32; ++c) net.Channel(c) = 100 + c;
    net.Value(network::nv::kLowestChannel) = 100;
    net.Value(network::nv::kHighestChannel) = 300;
    net.Value(network::nv::kSystemFeature) =
        network::kMasterChannelFeature | network::kCallDiversionFeature;
    std::ofstream(dir + "/TEST.NET", std::ios::binary) << network::FormatNetworkFile(net);
    fleet::FleetRecord f = fleet::FleetRecord::New();
    f.Value(1) = 5;
    f.Value(2) = 1234;
    f.Value(11) = 1001;
    std::ofstream(dir + "/CUST1.FLE", std::ios::binary) << fleet::FormatFleetFile(f);
}

pid_t StartRadio(const std::string& radiosim, const std::string& dir, const char* kind) {
    const std::string link = dir + "/COM1";
    std::filesystem::remove(link);
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(radiosim.c_str(), "radiosim", "--kind", kind, "--link", link.c_str(), "--pace",
                std::to_string(kBaud).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::is_symlink(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::is_symlink(link) ? pid : -1;
}

void Bench(const std::string& radiosim, const std::string& dir, const frame::Profile& profile,
           const char* kind) {
    pid_t radio = StartRadio(radiosim, dir, kind);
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
    platform::PosixSerial posix({dir + "/COM1", dir + "/COM2", dir + "/COM3", dir + "/COM4"});
    CountingSerial serial(posix);
    TimedKeyboard keyboard(keys, '!', serial, screen);
    platform::Platform machine{screen, keyboard, clock, files, serial};
    frame::Kit kit(machine);
    frame::Program program(kit, profile, frame::SiteSettings{});
    std::string farewell;
    frame::RunProgram(program, farewell);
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
    const std::string radiosim =
        std::filesystem::absolute(std::filesystem::path(argv[0]).parent_path() / "radiosim")
            .string();
    char tmpl[] = "/tmp/vtr-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    WriteFiles(dir);
    std::printf(
        "programming runs against radiosim --pace %d (target: within 10 ms of line time + "
        "pauses)\n",
        kBaud);
    Bench(radiosim, dir, apps::PortprogProfile(), "portable");
    Bench(radiosim, dir, apps::MobprogProfile(), "mobile");
    std::filesystem::remove_all(dir);
    return 0;
}
