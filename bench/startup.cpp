// Benchmark: start-up of portprog and mobprog to the first main screen on the virtual clock
// (the title and port pauses cost no real time), and the terminal output of the once-a-second
// clock on an idle main screen, measured through a pseudo-terminal; and what the register will add
// to start-up: opening an SQLite register of 100,000 records and replaying its (empty) spool, as
// the programs' Register does when it is made. Prints figures; it never fails a build. Targets:
// start-up under 20 ms, the register's part within 2 ms, one clock tick at most 40 bytes.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/profiles.h"
#include "bench/register-fill.h"
#include "platform/terminal.h"
#include "platform/virtual.h"
#include "program/config-record.h"
#include "program/program.h"
#include "register/register.h"
#include "register/store.h"

namespace {

using namespace vtr;

// One program run on the virtual platform in a directory holding a config.vtr. The empty key
// script ends the run when the main screen first asks for an option.
struct Rig {
    explicit Rig(const std::string& dir) : files(dir) {}
    platform::VirtualClock clock;
    platform::ScriptedKeyboard keys{clock};
    platform::TextScreen screen;
    platform::Files files;
    platform::MemorySerial serial{clock};
    platform::Platform machine{screen, keys, clock, files, serial};
    std::unique_ptr<frame::Kit> kit;
    std::unique_ptr<frame::Program> program;

    void Run(const frame::Profile& profile) {
        kit = std::make_unique<frame::Kit>(machine);
        program = std::make_unique<frame::Program>(*kit, profile, frame::SiteSettings{});
        std::string farewell;
        try {
            frame::RunProgram(*program, farewell);
        } catch (const platform::ScriptEnded&) {
        }
    }
};

struct Stats {
    double min, median, max;
};

Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The median, or nothing when the main screen was not reached.
std::optional<double> StartUp(const std::string& dir, const frame::Profile& profile) {
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
        Rig rig(dir);
        auto start = std::chrono::steady_clock::now();
        rig.Run(profile);
        if (rig.screen.Text(23).find("Enter Option") == std::string::npos) {
            std::printf("start-up of %s did not reach the main screen\n", profile.name.c_str());
            return std::nullopt;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    Stats s = Summarise(ms);
    std::printf(
        "start-up to main screen  %-8s  median %6.2f ms  min %6.2f  max %6.2f  (target < 20 ms)\n",
        profile.name.c_str(), s.median, s.min, s.max);
    return s.median;
}

// Making the programs' Register on an SQLite register of 100,000 records in `dir`: the store
// opened (its schema version checked) and the spool replayed: there is none, as after a run that
// wrote everything to the register.
void RegisterOpen(const std::string& dir,
                  const std::vector<std::pair<std::string, std::optional<double>>>& startUps) {
    const std::string file = dir + "/register.db";
    const std::string size = bench::Grouped(bench::kRegisterRecords) + " records";
    try {
        reg::OpenSqlite(file);  // the schema, as the store makes it
        bench::RecordMaker maker;
        bench::FillSqlite(file, maker, bench::kRegisterRecords);
    } catch (const std::exception& e) {
        std::printf("register open at start-up: no register to open: %s\n", e.what());
        return;
    }
    platform::Files files(dir);
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
        const auto start = bench::Steady::now();
        reg::Register opened([&file] { return reg::OpenSqlite(file); }, files);
        ms.push_back(bench::MsSince(start));
        if (!opened.Problem().empty()) {
            std::printf("register open at start-up: %s\n", opened.Problem().c_str());
            return;
        }
    }
    const double first = ms.front();
    const bench::Spread s = bench::SpreadOf(ms);
    std::string with;
    for (const auto& [name, median] : startUps) {
        if (!median) continue;
        char one[64];
        std::snprintf(one, sizeof one, "%s %s %.2f ms", with.empty() ? "" : ",", name.c_str(),
                      *median + s.median);
        with += one;
    }
    std::printf(
        "register open at start-up  SQLite, %s  median %6.3f ms  p95 %6.3f  max %6.3f  first "
        "%6.3f  (target within 2 ms: %s)\n",
        size.c_str(), s.median, s.p95, s.max, first, s.p95 < 2 ? "met" : "MISSED");
    if (!with.empty())
        std::printf("start-up to main screen with the register open, medians:%s\n", with.c_str());
}

size_t Drain(int fd) {
    size_t total = 0;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return total;
        total += static_cast<size_t>(n);
    }
}

void ClockTick(const std::string& dir, const char* termType) {
    Rig rig(dir);
    rig.Run(apps::PortprogProfile());
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        std::printf("clock tick: no pseudo-terminal available\n");
        return;
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    {
        platform::Terminal term(slave, slave, termType);
        term.Present(rig.screen);
        size_t full = Drain(master);
        term.Present(rig.screen);
        size_t idle = Drain(master);
        std::vector<double> ticks;
        for (int i = 0; i < 120; ++i) {  // two minutes: the minute digits change too
            rig.clock.Advance(1);
            rig.kit->TickClock();
            term.Present(rig.screen);
            ticks.push_back(static_cast<double>(Drain(master)));
        }
        Stats s = Summarise(ticks);
        std::printf(
            "terminal output %-15s  full screen %zu bytes, idle %zu, one clock tick median %.0f "
            "max %.0f"
            " bytes  (target <= 40)\n",
            termType, full, idle, s.median, s.max);
    }
    ::close(master);
    ::close(slave);
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/vtr-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    std::string dir = tmpl;
    frame::ConfigRecord record;
    record.port = 1;
    std::ofstream(dir + "/config.vtr", std::ios::binary) << frame::EncodeConfigRecord(record);

    std::vector<std::pair<std::string, std::optional<double>>> startUps;
    for (const frame::Profile* profile : {&apps::PortprogProfile(), &apps::MobprogProfile()})
        startUps.emplace_back(profile->name, StartUp(dir, *profile));
    RegisterOpen(dir, startUps);
    for (const char* type : {"xterm-256color", "tmux-256color", "linux"}) ClockTick(dir, type);

    std::filesystem::remove_all(dir);
    return 0;
}
