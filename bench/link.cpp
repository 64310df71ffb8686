// Figures of the reply reader over a pseudo-terminal, with the real serial backend:
//   turnaround: from the last byte of a reply written on the far side to ReadReply returning
//               (median and 99th percentile of 1000 exchanges);
//   idle wait:  the CPU time (user + system) of one 3-second wait for a reply that never comes.
// It measures; it never fails.
#include "link/link.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "apps/profiles.h"
#include "platform/posix/raw-line.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/virtual.h"
#include "program/program.h"

namespace {

using Steady = std::chrono::steady_clock;

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

}  // namespace

int main() {
    using namespace vtr;
    auto far = platform::RawLine::OpenPty();
    frame::SiteSettings site;
    site.com[0] = far->Path();
    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::VirtualClock keyClock;
    platform::ScriptedKeyboard keys(keyClock);
    platform::Files files(".");
    auto serial = platform::SystemSerial(site.com);
    platform::Platform machine{screen, keys, clock, files, *serial};
    frame::Kit kit(machine);
    frame::Program program(kit, apps::PortprogProfile(), site);
    program.comOptions = "COM1:9600,n,8,1,rs,cs,ds,dt";

    constexpr int kExchanges = 1000;
    std::vector<Steady::time_point> written(kExchanges);
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    // The far end: waits for each frame and answers at once with a status reply.
    std::thread radio([&] {
        int n = 0;
        std::vector<uint8_t> reply = {0x02, '7', 0x03};
        while (n < kExchanges && !stop) {
            if (!far->WaitReadable(0.5)) continue;
            std::vector<uint8_t> in = far->Read(256);
            if (std::find(in.begin(), in.end(), 0x03) == in.end()) continue;  // the frame's end
            // Stamped just before the write: the figure includes the write itself.
            written[n] = Steady::now();
            far->Write(reply);
            published.store(++n, std::memory_order_release);
        }
    });

    std::vector<double> turnaround;
    {
        link::Link link(program);
        for (int i = 0; i < kExchanges; ++i) {
            link.SendFrame('A', "");
            std::string r = link.ReadReply().bytes;
            Steady::time_point back = Steady::now();
            if (r.size() != 3) {
                std::fprintf(stderr, "exchange %d: reply of %zu bytes\n", i, r.size());
                break;
            }
            while (published.load(std::memory_order_acquire) <= i) std::this_thread::yield();
            turnaround.push_back(std::chrono::duration<double>(back - written[i]).count());
        }
    }
    stop = true;
    radio.join();
    std::sort(turnaround.begin(), turnaround.end());
    if (!turnaround.empty()) {
        std::printf(
            "turnaround over %zu exchanges: median %.3f ms, 99%% %.3f ms, max %.3f ms (target: "
            "median under 1 ms)\n",
            turnaround.size(), turnaround[turnaround.size() / 2] * 1e3,
            turnaround[turnaround.size() * 99 / 100] * 1e3, turnaround.back() * 1e3);
    }

    // The idle wait: nothing answers.
    link::Link link(program);
    link.SendFrame('A', "");
    double cpu0 = CpuSeconds();
    Steady::time_point t0 = Steady::now();
    std::string r = link.ReadReply().bytes;
    double wall = std::chrono::duration<double>(Steady::now() - t0).count();
    double cpu = CpuSeconds() - cpu0;
    std::printf(
        "wait with no reply: %.3f s elapsed, %.1f ms CPU (user + system) (target: under 30 ms)%s\n",
        wall, cpu * 1e3, r.empty() ? "" : " [unexpected reply]");
    return 0;
}
