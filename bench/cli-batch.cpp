// Benchmark: a batch of 20 radios programmed from the command line (`--program --count 20
// --yes`) against radiosim --pace 9600 on a pseudo-terminal, through the real serial port code
// and the real clock, without a register. The batch's wall time is set beside the line time of
// the bytes it exchanged plus the three 0.1-second pauses of each run. Prints figures; it never
// fails a build. Target: within 1% of that sum plus 5 ms a radio.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/profiles.h"
#include "bench/paced-radio.h"
#include "cli/cli-run.h"
#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "platform/plain-console.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/text-screen.h"
#include "program/config-record.h"
#include "program/program.h"

namespace {

using namespace vtr;
using bench::CountingSerial;
using bench::StartRadio;
using Clock = std::chrono::steady_clock;

constexpr int kBaud = 9600;
constexpr int kRadios = 20;
constexpr double kPauses = 0.3;  // each run's three 0.1-second waits, the read-back's included

void Bench(const std::string& radiosim, const std::string& dir, const frame::Profile& profile,
           const char* kind) {
    pid_t radio = StartRadio(radiosim, dir, kind, kBaud);
    if (radio < 0) {
        std::printf("%-8s  radiosim did not start (%s)\n", profile.name.c_str(), radiosim.c_str());
        return;
    }
    const cli::ModeEntry* mode = cli::FindMode(cli::ProgrammerModes(), "--program");
    const std::vector<std::string> args = {
        "--program", "--network", "TEST", "--fleet", "CUST1", "--count", std::to_string(kRadios),
        "--yes"};
    std::string why;
    std::optional<int> port;
    const std::optional<cli::CliArgs> parsed = cli::ParseModeArgs(*mode, args, port, why);
    if (!parsed) {
        std::printf("%-8s  %s\n", profile.name.c_str(), why.c_str());
        return;
    }
    frame::SiteSettings site;
    site.registerAt = {frame::RegisterSetting::Kind::kOff, ""};
    site.com = {dir + "/COM1", dir + "/COM2", dir + "/COM3", dir + "/COM4"};
    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::NoKeys keys(clock);
    platform::Files files(dir);
    auto system = platform::SystemSerial(site.com);
    CountingSerial serial(*system);
    platform::Platform machine{screen, keys, clock, files, serial};
    frame::Kit kit(machine);
    std::ostringstream out, err;
    std::istringstream in;
    cli::CliContext c{profile.name, *parsed, out, err, in, site, machine, kit, nullptr, port};
    const Clock::time_point start = Clock::now();
    const int status = cli::RunModeOn(c, &profile, *mode);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(radio, SIGTERM);
    ::waitpid(radio, nullptr, 0);
    if (status != cli::kExitOk) {
        std::printf("%-8s  the batch ended with status %d:\n%s%s", profile.name.c_str(), status,
                    out.str().c_str(), err.str().c_str());
        return;
    }
    const double line = static_cast<double>(serial.bytes) * 10 / kBaud;
    const double due = line + kPauses * kRadios;
    const double allowed = due * 0.01 + 0.005 * kRadios;
    std::printf(
        "%-8s %d radios  %zu bytes  line %.1f ms + pauses %.0f ms = %.1f ms  wall %.1f ms  "
        "over %+.1f ms (%+.2f%%, %+.1f ms a radio)  %s\n",
        profile.name.c_str(), kRadios, serial.bytes, line * 1000, kPauses * kRadios * 1000,
        due * 1000, wall * 1000, (wall - due) * 1000, (wall - due) / due * 100,
        (wall - due) * 1000 / kRadios,
        wall - due <= allowed ? "(within 1% + 5 ms a radio)" : "(target missed)");
}

}  // namespace

int main(int, char** argv) {
    const std::string radiosim = bench::RadiosimBeside(argv[0]);
    const std::string dir = bench::ScratchWithFiles();
    if (dir.empty()) return 1;
    std::printf(
        "a batch from the command line against radiosim --pace %d (target: within 1%% of line "
        "time + pauses, plus 5 ms a radio)\n",
        kBaud);
    Bench(radiosim, dir, apps::PortprogProfile(), "portable");
    Bench(radiosim, dir, apps::MobprogProfile(), "mobile");
    std::filesystem::remove_all(dir);
    return 0;
}
