#pragma once
// What the benchmarks that program radios through radiosim share: a serial opener that counts
// the bytes both ways, the working files of a small fleet, and radiosim started on a
// pseudo-terminal at a paced line speed.
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "program/config-record.h"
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

}  // namespace vtr::bench
