// Benchmark: the check-and-claim of a programming run (Store::Claim, then Release or Confirm as
// the run ends) on the PostgreSQL register over the Unix socket and over TCP with TLS
// (sslmode=verify-full), against the throw-away server of scripts/pg-test-server.sh, which this
// benchmark starts and stops again. Each way in a fresh schema, each claim for the next ident,
// every other one released and the others confirmed. Median and 99th percentile. Prints
// figures; it never fails a build. Without the server programs the figures are left out, with a
// line saying so.
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "register/store.h"
#include "register/uuid.h"

#ifndef VTR_BENCH_SOURCE_DIR
#error "VTR_BENCH_SOURCE_DIR names the source tree (CMakeLists.txt sets it)"
#endif

namespace {

using namespace vtr;
using Steady = std::chrono::steady_clock;

constexpr int kClaims = 1000;
constexpr int kWarmUp = 50;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t at = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(at, v.size() - 1)];
}

// Runs the test server's script; true when it succeeded (its URL left out, its messages shown).
bool Script(const std::string& action, const std::string& state) {
    const std::string command = "bash '" + std::string(VTR_BENCH_SOURCE_DIR) +
                                "/scripts/pg-test-server.sh' " + action + " '" + state +
                                "' >/dev/null";
    std::fflush(stdout);
    return std::system(command.c_str()) == 0;
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// One statement through the Unix socket, where the role is trusted.
void Exec(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw reg::StoreError(sql + ": " + why);
}

// The times of kClaims check-and-claims, in milliseconds, in a schema of their own.
std::vector<double> Measure(const std::string& url, const std::string& schema) {
    // The register makes its tables in the first schema of the search path.
    auto store = reg::OpenPostgres(url + "&options=-csearch_path%3D" + schema);
    std::vector<double> ms;
    for (int n = 0; n < kWarmUp + kClaims; ++n) {
        reg::ClaimRequest q;
        q.claimId = reg::NewUuid();
        q.networkName = "BENCH";
        q.prefix = 100;
        q.ident = 1000 + n;
        q.serial = std::to_string(200000 + n);
        q.bench = "bench-tls";
        const auto start = Steady::now();
        const reg::ClaimAnswer answer = store->Claim(q);
        if (n % 2 == 0)
            store->Release(q.claimId);
        else
            store->Confirm(q.claimId);
        const double took =
            std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        if (!answer.claimed) throw reg::StoreError("ident " + std::to_string(q.ident) + " refused");
        if (n >= kWarmUp) ms.push_back(took);
    }
    return ms;
}

}  // namespace

int main() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Beside the build's programs, so that a run killed outright has its server stopped by the
    // next one's start.
    const std::string state =
        (ec ? std::filesystem::temp_directory_path() : exe.parent_path().parent_path()) /
        "bench-pg-tls";
    if (!Script("start", state)) {
        std::printf(
            "check-and-claim over TLS: not measured: the test server did not start "
            "(scripts/pg-test-server.sh; its message above)\n");
        Script("stop", state);
        return 0;
    }
    const std::string unix = FirstLine(state + "/url"), tls = FirstLine(state + "/tls-url");
    try {
        struct Way {
            const char* name;
            std::string url;
        };
        for (const Way& way : {Way{"Unix socket", unix}, Way{"TCP + TLS (verify-full)", tls}}) {
            const std::string schema = way.name[0] == 'U' ? "bench_unix" : "bench_tls";
            Exec(unix, "CREATE SCHEMA " + schema);
            const std::vector<double> ms = Measure(way.url, schema);
            std::printf("check-and-claim  %-24s  %d claims  p50 %6.3f ms  p99 %6.3f ms\n", way.name,
                        kClaims, Percentile(ms, 0.50), Percentile(ms, 0.99));
        }
    } catch (const std::exception& e) {
        std::printf("check-and-claim over TLS: not measured: %s\n", e.what());
    }
    if (!Script("stop", state))
        std::printf("the test server did not stop cleanly (state in %s)\n", state.c_str());
    return 0;
}
