// Benchmark: many benches at once on one PostgreSQL register. Each bench is the command line's
// batch (`--program --count N --yes`) run in a thread of its own, on its own simulated radio over
// the in-memory cable (a fresh radio, with a serial of its own, for each run) and its own virtual
// clock, so that the line takes no time and what is measured is the register; every bench draws
// its idents from the one fleet range (prefix 5 from ident 1234). The server is the test server of
// scripts/pg-test-server.sh started with VTR_PG_MAX_CONNECTIONS=120. At 1, 10 and 50 benches it
// prints the idents given, the duplicates among them (counted from the records on the server: an
// ident whose B two radios accepted), the radios left unprogrammed because the ident the batch
// found free was taken by another bench before its claim, claims and records a second, and p50 /
// p99 of the check-and-claim before B (the one transaction that checks the ident and claims it).
// Prints figures; it never fails a build.
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/profiles.h"
#include "bench/paced-radio.h"
#include "bench/pg-server.h"
#include "cli/cli-run.h"
#include "platform/plain-console.h"
#include "platform/text-screen.h"
#include "platform/virtual.h"
#include "program/program.h"
#include "radio/radio.h"
#include "register/site-register.h"

namespace {

using namespace vtr;
using Clock = std::chrono::steady_clock;

constexpr int kRadiosPerBench = 100;
constexpr int kLevels[] = {1, 10, 50};
constexpr const char* kMaxConnections = "120";

// A new radio of the kind on the cable for each run, put in place as the run's first frame (the
// interrogation, R) comes: its own serial (the bench and the radio's number in it) and the kind's
// first block.
class FreshRadios : public platform::SerialPeer {
  public:
    explicit FreshRadios(int bench) : bench_(bench) {}
    void OnOpen() override { radio_.OnOpen(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == radio::kStx && bytes[i + 1] == 'R') {
                radio_.State().block = radio::DefaultState(radio_.State().kind).block;
                radio_.State().serial = radio::Hex4(0x1000u + static_cast<unsigned>(bench_)) +
                                        radio::Hex2(static_cast<unsigned>(++radios_));
            }
        radio_.OnBytes(bytes, line);
    }

  private:
    radio::Radio radio_{radio::Kind::kPortable};
    int bench_;
    int radios_ = 0;
};

// The site's register with the check-and-claim timed.
class TimedRegister : public reg::SiteRegister {
  public:
    using SiteRegister::SiteRegister;
    reg::IdentClaimAnswer Claim(const reg::IdentKey& key, const std::string& serial,
                                const std::string& bench, int64_t nowMs, bool force) override {
        const Clock::time_point start = Clock::now();
        reg::IdentClaimAnswer answer = SiteRegister::Claim(key, serial, bench, nowMs, force);
        claimSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        claimed += !answer.claimId.empty();
        return answer;
    }
    std::vector<double> claimSeconds;
    int claimed = 0;
};

struct BenchResult {
    int status = -1;
    std::vector<double> claimSeconds;
    int claimed = 0;
    std::string err;
};

// One bench: the batch on its own radio, in `dir` (the working files written there).
BenchResult RunBench(int bench, const std::string& dir, const std::string& url, std::latch& ready) {
    BenchResult result;
    bench::WriteFiles(dir);
    const frame::Profile& profile = apps::PortprogProfile();
    const cli::ModeEntry* mode = cli::FindMode(cli::ProgrammerModes(), "--program");
    std::string why;
    std::optional<int> port;
    const std::optional<cli::CliArgs> args =
        cli::ParseModeArgs(*mode,
                           {"--program", "--network", "TEST", "--fleet", "CUST1", "--count",
                            std::to_string(kRadiosPerBench), "--yes"},
                           port, why);
    frame::SiteSettings site;
    site.registerAt = {frame::RegisterSetting::Kind::kPostgres, url};
    site.bench = "bench-" + std::to_string(bench);
    platform::VirtualClock clock;
    using namespace std::chrono;
    clock.Advance(static_cast<double>(
                      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() -
                      clock.UtcMillis()) /
                  1000);
    platform::TextScreen screen;
    platform::NoKeys keys(clock);
    platform::Files files(dir);
    platform::MemorySerial serial(clock);
    FreshRadios radios(bench);
    serial.SetPeer(&radios);
    platform::Platform machine{screen, keys, clock, files, serial};
    frame::Kit kit(machine);
    std::ostringstream out, err;
    std::istringstream in;
    ready.arrive_and_wait();  // every bench opens its register at once
    TimedRegister registry(site.registerAt, files);
    {
        cli::CliContext c{profile.name, *args, out, err, in, site, machine, kit, &registry, port};
        result.status = cli::RunModeOn(c, &profile, *mode);
    }
    result.status = cli::CloseRegister(&registry, result.status, err);
    result.claimSeconds = std::move(registry.claimSeconds);
    result.claimed = registry.claimed;
    result.err = err.str();
    return result;
}

// The first column of the first row of `sql` on the server, as a number (-1 on failure).
long Count(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    const long n = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1
                       ? std::atol(PQgetvalue(r, 0, 0))
                       : -1;
    if (n < 0) std::printf("  (%s: %s)\n", sql.c_str(), PQerrorMessage(conn));
    PQclear(r);
    return n;
}

long Occurrences(const std::string& text, const std::string& part) {
    long n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

void Level(int benches, const std::string& base, const std::string& scratch) {
    const std::string schema = "benches_" + std::to_string(benches);
    PGconn* admin = PQconnectdb(base.c_str());
    PQsetNoticeProcessor(
        admin, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(admin, ("DROP SCHEMA IF EXISTS " + schema + " CASCADE").c_str()));
    PQclear(PQexec(admin, ("CREATE SCHEMA " + schema).c_str()));
    const std::string url = base + "&options=-csearch_path%3D" + schema;
    // The schema made before the clock starts, as a workshop's register has it.
    reg::OpenPostgres(url);

    std::vector<BenchResult> results(static_cast<size_t>(benches));
    std::latch ready(benches + 1);
    std::vector<std::thread> threads;
    for (int b = 0; b < benches; ++b) {
        const std::string dir = scratch + "/" + std::to_string(benches) + "-" + std::to_string(b);
        std::filesystem::create_directories(dir);
        threads.emplace_back(
            [&, b, dir] { results[static_cast<size_t>(b)] = RunBench(b + 1, dir, url, ready); });
    }
    ready.arrive_and_wait();
    const Clock::time_point start = Clock::now();
    for (std::thread& t : threads) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> claims;
    int claimed = 0, failedBatches = 0;
    // Radios not programmed because the ident found free was taken before the claim: another
    // bench was sending it, or another radio held it by then.
    long beingSent = 0, heldBy = 0;
    std::string firstErr;
    for (const BenchResult& r : results) {
        claims.insert(claims.end(), r.claimSeconds.begin(), r.claimSeconds.end());
        claimed += r.claimed;
        beingSent += Occurrences(r.err, " is being sent on bench ");
        heldBy += Occurrences(r.err, " is in radio ");
        if (r.status != cli::kExitOk && r.status != cli::kExitFailed) {
            ++failedBatches;
            if (firstErr.empty()) firstErr = r.err;
        }
    }
    const std::string records = schema + ".records";
    const long written = Count(admin, "SELECT count(*) FROM " + records);
    const long given = Count(admin, "SELECT count(*) FROM " + records + " WHERE result = 'ok'");
    // An ident whose B two radios accepted, in any of the results that mean it.
    const long duplicates = Count(
        admin, "SELECT count(*) FROM (SELECT network_name, prefix, ident FROM " + records +
                   " WHERE b_sent = 1 AND (result IN ('ok', 'verify-differs', 'verify-no-reply', "
                   "'unreadable D', 'unreadable A') OR result LIKE 'd-%') GROUP BY 1, 2, 3 "
                   "HAVING count(DISTINCT serial) > 1) AS twice");
    // Each run is a radio of its own: a serial shared would hide a duplicate.
    const long serials = Count(admin, "SELECT count(DISTINCT serial) FROM " + records);
    if (serials != written)
        std::printf("   %ld serials for %ld records: the radios' serials are not their own\n",
                    serials, written);
    std::printf(
        "%2d bench%s  %4d radios  %4ld idents given  %ld duplicates  %4ld not programmed (ident "
        "taken between search and claim: %ld being sent, %ld in a radio)  %5.0f claims/s  "
        "%5.0f records/s  check-and-claim p50 %.2f ms  p99 %.2f ms  (%zu claims, %.2f s)\n",
        benches, benches == 1 ? " " : "es", benches * kRadiosPerBench, given, duplicates,
        written - given, beingSent, heldBy, claimed / wall, static_cast<double>(written) / wall,
        Percentile(claims, 0.5) * 1000, Percentile(claims, 0.99) * 1000, claims.size(), wall);
    if (failedBatches > 0)
        std::printf("   %d batches ended otherwise; the first said:\n%s", failedBatches,
                    firstErr.c_str());
    PQclear(PQexec(admin, ("DROP SCHEMA " + schema + " CASCADE").c_str()));
    PQfinish(admin);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::WithTestServer("bench-benches-pg", "many benches", kMaxConnections,
                          [](const std::string& state) {
                              const std::string url = bench::StateLine(state, "url");
                              std::printf(
                                  "%d radios a bench, --program --count %d --yes from ident "
                                  "5/1234 on every bench, on one server (max_connections %s, "
                                  "Unix socket); the radios on the in-memory cable\n",
                                  kRadiosPerBench, kRadiosPerBench, kMaxConnections);
                              char tmpl[] = "/tmp/vtr-benches-XXXXXX";
                              if (!::mkdtemp(tmpl)) return 1;
                              for (const int benches : kLevels) Level(benches, url, tmpl);
                              std::filesystem::remove_all(tmpl);
                              return 0;
                          });
    return 0;
}
