#pragma once
// What the benchmarks that program radios through radiosim share: a serial opener that counts
// the bytes both ways and times its calls, a clock that times its sleeps, the working files of a
// small fleet, radiosim started on a pseudo-terminal at a paced line speed, and a command-line
// batch run against it.
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli-run.h"
#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "platform/clock.h"
#include "platform/plain-console.h"
#include "platform/serial.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/text-screen.h"
#include "program/config-record.h"
#include "program/program.h"
#include "register/site-register.h"
#include "tests/scenario/fleet-builder.h"

namespace vtr::bench {

// Counts the bytes both ways on the ports it opens, and the seconds the program spends inside
// the port's calls (writing, waiting for the radio, reading): the line's time, the radio's
// turnaround included.
class CountingSerial : public platform::SerialOpener {
  public:
    explicit CountingSerial(platform::SerialOpener& inner) : inner_(inner) {}
    std::unique_ptr<platform::SerialPort> Open(const platform::PortOptions& o) override {
        return std::make_unique<Port>(inner_.Open(o), *this);
    }
    size_t bytes = 0;
    double secondsInPort = 0;

  private:
    class Port : public platform::SerialPort {
      public:
        Port(std::unique_ptr<platform::SerialPort> p, CountingSerial& c)
            : p_(std::move(p)), c_(c) {}
        void Write(const std::vector<uint8_t>& b) override {
            Timed([&] { p_->Write(b); });
            c_.bytes += b.size();
        }
        bool WaitReadable(double t) override {
            bool ready = false;
            Timed([&] { ready = p_->WaitReadable(t); });
            return ready;
        }
        std::vector<uint8_t> ReadAvailable(size_t m) override {
            std::vector<uint8_t> b;
            Timed([&] { b = p_->ReadAvailable(m); });
            c_.bytes += b.size();
            return b;
        }
        platform::Discarded Discard() override {
            platform::Discarded d;
            Timed([&] { d = p_->Discard(); });
            c_.bytes += d.count;
            return d;
        }
        void Close() override { p_->Close(); }

      private:
        template <typename F>
        void Timed(F f) {
            const auto start = std::chrono::steady_clock::now();
            f();
            c_.secondsInPort +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        std::unique_ptr<platform::SerialPort> p_;
        CountingSerial& c_;
    };
    platform::SerialOpener& inner_;
};

// The system's clock, counting the seconds the program sleeps on purpose (the pauses a run
// makes between its exchanges).
class SleepCountingClock : public platform::Clock {
  public:
    explicit SleepCountingClock(platform::Clock& inner) : inner_(inner) {}
    platform::LocalTime Now() const override { return inner_.Now(); }
    int64_t UtcMillis() const override { return inner_.UtcMillis(); }
    double Elapsed() const override { return inner_.Elapsed(); }
    void Sleep(double seconds) override {
        const auto start = std::chrono::steady_clock::now();
        inner_.Sleep(seconds);
        secondsAsleep +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double secondsAsleep = 0;

  private:
    platform::Clock& inner_;
};

// config.vtr, TEST.NET and CUST1.FLE (prefix 5, ident 1234) in `dir`.
inline void WriteFiles(const std::string& dir) {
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
    const fleet::FleetRecord f =
        test::FleetBuilder().Ident(5, 1234).Set(fleet::fv::DirIdent(1), 1001);
    std::ofstream(dir + "/CUST1.FLE", std::ios::binary) << fleet::FormatFleetFile(f);
}

// radiosim of `kind` on a pseudo-terminal linked as dir/COM1, paced at `baud`; its pid, -1 when it
// did not start.
inline pid_t StartRadio(const std::string& radiosim, const std::string& dir, const char* kind,
                        int baud) {
    const std::string link = dir + "/COM1";
    std::filesystem::remove(link);
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(radiosim.c_str(), "radiosim", "--kind", kind, "--link", link.c_str(), "--pace",
                std::to_string(baud).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::is_symlink(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::is_symlink(link) ? pid : -1;
}

// radiosim beside the benchmark's own program.
inline std::string RadiosimBeside(const char* argv0) {
    return std::filesystem::absolute(std::filesystem::path(argv0).parent_path() / "radiosim")
        .string();
}

// A new scratch directory holding the working files (WriteFiles); empty when none could be made.
inline std::string ScratchWithFiles() {
    char tmpl[] = "/tmp/vtr-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return "";
    WriteFiles(tmpl);
    return tmpl;
}

// What a batch against the paced radio measured.
struct PacedBatch {
    int status = -1;           // the mode's exit status; -1 when it did not run
    std::string said;          // why it did not run, or its standard output and error
    double wall = 0;           // seconds from the mode's start (the register open) to its end
    size_t bytes = 0;          // both ways on the line
    double secondsInPort = 0;  // inside the serial port's calls
    double secondsAsleep = 0;  // in the program's deliberate pauses
};

// `--program --count RADIOS --yes` with TEST and CUST1 from the command line, in a new scratch
// directory, against radiosim of `kind` paced at `baud`, through the real serial port code and
// the real clock, with the register `where` (which may be off). The scratch directory and the
// radio are gone at the end.
inline PacedBatch RunPacedBatch(const std::string& radiosim, const frame::Profile& profile,
                                const char* kind, int baud, int radios,
                                const frame::RegisterSetting& where) {
    PacedBatch batch;
    const std::string dir = ScratchWithFiles();
    if (dir.empty()) {
        batch.said = "no scratch directory";
        return batch;
    }
    const pid_t radio = StartRadio(radiosim, dir, kind, baud);
    if (radio < 0) {
        batch.said = "radiosim did not start (" + radiosim + ")";
        std::filesystem::remove_all(dir);
        return batch;
    }
    const cli::ModeEntry* mode = cli::FindMode(cli::ProgrammerModes(), "--program");
    const std::vector<std::string> args = {
        "--program", "--network", "TEST", "--fleet", "CUST1", "--count", std::to_string(radios),
        "--yes"};
    std::optional<int> port;
    const std::optional<cli::CliArgs> parsed = cli::ParseModeArgs(*mode, args, port, batch.said);
    if (parsed) {
        frame::SiteSettings site;
        site.registerAt = where;
        site.com = {dir + "/COM1", dir + "/COM2", dir + "/COM3", dir + "/COM4"};
        platform::TextScreen screen;
        platform::SystemClock systemClock;
        SleepCountingClock clock(systemClock);
        platform::NoKeys keys(clock);
        platform::Files files(dir);
        auto system = platform::SystemSerial(site.com);
        CountingSerial serial(*system);
        platform::Platform machine{screen, keys, clock, files, serial};
        frame::Kit kit(machine);
        std::ostringstream out, err;
        std::istringstream in;
        auto registry = reg::OpenSiteRegister(where, files, profile.name);
        cli::CliContext c{profile.name, *parsed,        out, err, in, site, machine,
                          kit,          registry.get(), port};
        const auto start = std::chrono::steady_clock::now();
        batch.status = cli::RunModeOn(c, &profile, *mode);
        batch.wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        batch.said = out.str() + err.str();
        batch.bytes = serial.bytes;
        batch.secondsInPort = serial.secondsInPort;
        batch.secondsAsleep = clock.secondsAsleep;
    }
    ::kill(radio, SIGTERM);
    ::waitpid(radio, nullptr, 0);
    std::filesystem::remove_all(dir);
    return batch;
}

}  // namespace vtr::bench
