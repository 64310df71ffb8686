// Benchmark: engterm's block download of a full trunking software image (252 blocks).
//  1. In the process, unpaced, against the unit model on the in-memory cable and the virtual
//     clock: the program's own cost per block, with the model's small share. Target < 0.2 ms.
//  2. Over a pseudo-terminal against radiosim --kind unit --pace 19200, the screen on a
//     terminal: the wall time against the line time of the bytes exchanged (about 17.9 s),
//     target within 2%; and the same unpaced, with the CPU time engterm itself spent per block.
// Prints figures; it never fails a build.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engterm/dl-blocks.h"
#include "engterm/srec-kind.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/virtual.h"
#include "radio/unit-model.h"

extern char** environ;

namespace {

using namespace vtr;

constexpr int kBlocks = 252;
// 252 block frames of 133 bytes with 3-byte replies, the start frame, the end frame and its
// reply, at 10 bits a byte.
constexpr double kLineSeconds = (kBlocks * (133 + 3) + 3 + 2 + 3) * 10.0 / 19200;

void FillImage(engterm::DownloadImage& image) {
    for (int a = 0x1000; a < 0x8E00; ++a)
        image.Set(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 % 251));
}

double CpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One download of the trunking window; true when the unit accepted everything.
bool Download(engterm::Session& t) {
    const engterm::KindInfo& k = engterm::Kind(engterm::FileKind::kTrunkingSoftware);
    engterm::DownloadResult r =
        engterm::DownloadBlocks(t, k.StartAddress(), k.LastBlockNumber(), k.sendEmpty);
    return r.opened && r.stoppedAt < 0 && r.endReply.size() == 3 && r.endReply[1] == '0';
}

void InProcess() {
    std::vector<double> perBlock;
    for (int run = 0; run < 20; ++run) {
        platform::VirtualClock clock;
        platform::ScriptedKeyboard keys{clock};
        platform::TextScreen screen;
        platform::Files files("/nonexistent");
        radio::UnitModel unit;
        platform::MemorySerial serial{clock, &unit};
        platform::Platform machine{screen, keys, clock, files, serial};
        frame::Kit kit(machine);
        engterm::Session t(kit);
        t.portOptions = std::string("COM1:") + engterm::kPortSettings;
        FillImage(*t.image);
        double start = Now();
        if (!Download(t)) {
            std::printf("in-process download failed\n");
            return;
        }
        perBlock.push_back((Now() - start) / kBlocks * 1000);
    }
    std::sort(perBlock.begin(), perBlock.end());
    std::printf(
        "in process, unpaced: %.4f ms a block (median of 20, min %.4f)  (target < 0.2 ms)\n",
        perBlock[perBlock.size() / 2], perBlock.front());
}

// radiosim as the unit on a pseudo-terminal at `link`; its process id, or -1.
pid_t StartUnit(const std::string& radiosim, const std::string& link, int pace) {
    std::vector<std::string> args = {radiosim, "--kind", "unit", "--link", link};
    if (pace > 0) {
        args.push_back("--pace");
        args.push_back(std::to_string(pace));
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, radiosim.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    for (int i = 0; i < 100 && !std::filesystem::is_symlink(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (std::filesystem::is_symlink(link)) return pid;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

void StopUnit(pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

void OverPty(const std::string& radiosim, const std::string& dir, int pace) {
    const std::string link = dir + "/COM1";
    pid_t unit = StartUnit(radiosim, link, pace);
    if (unit < 0) {
        std::printf("radiosim --kind unit could not be started (%s)\n", radiosim.c_str());
        return;
    }
    // The screen goes to a terminal on a pseudo-terminal whose output is read away.
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        std::printf("no pseudo-terminal for the screen\n");
        StopUnit(unit);
        return;
    }
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        char buf[8192];
        while (!stop) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && ::read(master, buf, sizeof buf) <= 0) break;
        }
    });
    {
        platform::SystemClock clock;
        platform::VirtualClock keyClock;
        platform::ScriptedKeyboard keys{keyClock};
        platform::TextScreen screen;
        platform::Terminal term(slave, slave, "xterm-256color");
        screen.SetDisplay(&term);
        platform::Files files(dir);
        auto serial = platform::SystemSerial({link, dir + "/COM2", dir + "/COM3", dir + "/COM4"});
        platform::Platform machine{screen, keys, clock, files, *serial};
        frame::Kit kit(machine);
        kit.StartClock();
        engterm::Session t(kit);
        t.portOptions = std::string("COM1:") + engterm::kPortSettings;
        FillImage(*t.image);
        double start = Now();
        double cpu = CpuSeconds();
        bool ok = false;
        try {
            ok = Download(t);
        } catch (const std::exception& e) {
            std::printf("download failed: %s\n", e.what());
        }
        double wall = Now() - start;
        double ownCpu = CpuSeconds() - cpu;
        term.Restore();
        if (!ok)
            std::printf("over a pseudo-terminal (pace %d): the unit did not take every block\n",
                        pace);
        else if (pace > 0)
            std::printf(
                "radiosim --pace %d: %.2f s for 252 blocks, line time %.2f s, %+.2f%%  (target "
                "within 2%%)\n",
                pace, wall, kLineSeconds, (wall / kLineSeconds - 1) * 100);
        else
            std::printf(
                "radiosim unpaced: %.2f s for 252 blocks (%.3f ms a block), engterm's own CPU %.4f "
                "ms a block"
                "  (target < 0.2 ms)\n",
                wall, wall / kBlocks * 1000, ownCpu / kBlocks * 1000);
    }
    stop = true;
    drain.join();
    ::close(master);
    ::close(slave);
    StopUnit(unit);
}

}  // namespace

int main() {
    ::signal(SIGPIPE, SIG_IGN);
    InProcess();
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::string radiosim = (self.parent_path() / "radiosim").string();
    if (!std::filesystem::exists(radiosim)) {
        std::printf("no radiosim beside %s: the pseudo-terminal figures are not measured\n",
                    self.c_str());
        return 0;
    }
    char tmpl[] = "/tmp/vtr-bench-engterm-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    OverPty(radiosim, tmpl, 0);
    OverPty(radiosim, tmpl, 19200);
    std::filesystem::remove_all(tmpl);
    return 0;
}
