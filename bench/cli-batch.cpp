// Benchmark: a batch of 20 radios programmed from the command line (`--program --count 20
// --yes`) against radiosim --pace 9600 on a pseudo-terminal, through the real serial port code
// and the real clock, without a register. The batch's wall time is set beside the line time of
// the bytes it exchanged plus the three 0.1-second pauses of each run. Prints figures; it never
// fails a build. Target: within 1% of that sum plus 5 ms a radio.
#include <cstdio>
#include <string>

#include "apps/profiles.h"
#include "bench/paced-radio.h"
#include "cli/cli-run.h"

namespace {

using namespace vtr;

constexpr int kBaud = 9600;
constexpr int kRadios = 20;
constexpr double kPauses = 0.3;  // each run's three 0.1-second waits, the read-back's included

void Bench(const std::string& radiosim, const frame::Profile& profile, const char* kind) {
    const bench::PacedBatch b = bench::RunPacedBatch(radiosim, profile, kind, kBaud, kRadios,
                                                     {frame::RegisterSetting::Kind::kOff, ""});
    if (b.status != cli::kExitOk) {
        std::printf("%-8s  the batch ended with status %d:\n%s\n", profile.name.c_str(), b.status,
                    b.said.c_str());
        return;
    }
    const double wall = b.wall;
    const double line = static_cast<double>(b.bytes) * 10 / kBaud;
    const double due = line + kPauses * kRadios;
    const double allowed = due * 0.01 + 0.005 * kRadios;
    std::printf(
        "%-8s %d radios  %zu bytes  line %.1f ms + pauses %.0f ms = %.1f ms  wall %.1f ms  "
        "over %+.1f ms (%+.2f%%, %+.1f ms a radio)  %s\n",
        profile.name.c_str(), kRadios, b.bytes, line * 1000, kPauses * kRadios * 1000, due * 1000,
        wall * 1000, (wall - due) * 1000, (wall - due) / due * 100, (wall - due) * 1000 / kRadios,
        wall - due <= allowed ? "(within 1% + 5 ms a radio)" : "(target missed)");
}

}  // namespace

int main(int, char** argv) {
    const std::string radiosim = bench::RadiosimBeside(argv[0]);
    std::printf(
        "a batch from the command line against radiosim --pace %d (target: within 1%% of line "
        "time + pauses, plus 5 ms a radio)\n",
        kBaud);
    Bench(radiosim, apps::PortprogProfile(), "portable");
    Bench(radiosim, apps::MobprogProfile(), "mobile");
    return 0;
}
