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

#include "bench/pg-server.h"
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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::WithTestServer(
        "bench-pg-tls", "check-and-claim over TLS", nullptr, [](const std::string& state) {
            const std::string unix = bench::StateLine(state, "url");
            const std::string tls = bench::StateLine(state, "tls-url");
            struct Way {
                const char* name;
                std::string url;
            };
            for (const Way& way : {Way{"Unix socket", unix}, Way{"TCP + TLS (verify-full)", tls}}) {
                const std::string schema = way.name[0] == 'U' ? "bench_unix" : "bench_tls";
                Exec(unix, "CREATE SCHEMA " + schema);
                const std::vector<double> ms = Measure(way.url, schema);
                std::printf(
                    "check-and-claim  %-24s  %d claims  p50 %6.3f ms  p99 "
                    "%6.3f ms\n",
                    way.name, kClaims, Percentile(ms, 0.50), Percentile(ms, 0.99));
            }
            return 0;
        });
    return 0;
}
