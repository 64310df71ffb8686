// Benchmark: the radio register, on SQLite (a file in a temporary directory, in the WAL mode the
// store sets) and on PostgreSQL (a throw-away server that this benchmark starts itself with
// scripts/pg-test-server.sh and always stops again), on an empty register and on registers of
// 100,000 and 1,000,000 records of the programs' own shape:
//   write:           Store::Write of one programming run (payloads of 500 hex digits, the A
//                    images before and after); target under 5 ms on SQLite;
//   duplicate check: Store::HolderOf for idents held, idents whose radio has moved on and idents
//                    never set, and for the ident of the radio with the longest history; target
//                    under 1 ms;
//   look-ups:        the store's statement behind each look-up mode (--register, --register-find
//                    SERIAL and PPP/IIII, --reprogram/--restore ID), called on the open store until
//                    its rows are there; target under 20 ms;
//   check-and-claim: Store::Claim of a free ident (the holder rule and the claim's write in one
//                    transaction), then its release; target under 1 ms on SQLite;
//   held rows:       the check a re-run --idents batch makes of each of its rows
//                    (SiteRegister::HoldingRun), for 20 held idents;
//   export:          portprog --register-csv run under /usr/bin/time: its wall time and its
//                    largest resident set; target under 50 MB;
//   outside the line: a batch of 20 radios (--program --count 20 --yes) against radiosim paced at
//                    9600 baud with the register of a million records open, through a serial port
//                    that times its calls and a clock that times its sleeps: the batch's wall
//                    time less the time inside the port (the bytes on the line and the radio's
//                    turnaround) and the runs' deliberate pauses, a radio; target under 5 ms.
// Median, 95th percentile and the slowest of each. Prints figures; it never fails a build. The
// SQLite registers once filled are kept in the build tree (bench-cache/, by schema version and
// size), so that a second run does not fill them again. Without PostgreSQL server programs on the
// machine the PostgreSQL figures are left out, with a line saying so.
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/profiles.h"
#include "bench/paced-radio.h"
#include "bench/pg-server.h"
#include "bench/register-fill.h"
#include "cli/cli-run.h"
#include "platform/plain-console.h"
#include "platform/system-clock.h"
#include "platform/system.h"
#include "platform/text-screen.h"
#include "program/program.h"
#include "register/schema.h"
#include "register/site-register.h"
#include "register/store.h"
#include "register/uuid.h"

#ifndef VTR_BENCH_SOURCE_DIR
#error "VTR_BENCH_SOURCE_DIR names the source tree (CMakeLists.txt sets it)"
#endif

namespace {

using namespace vtr;
using bench::IdentKey;
using bench::MsSince;
using bench::RecordMaker;
using bench::Spread;
using bench::Steady;

constexpr int kWrites = 300;
constexpr int kHeldLookups = 800;
constexpr int kFreeLookups = 200;
constexpr int kTestRadioLookups = 200;
constexpr int kModeLookups = 40;  // of each look-up mode
constexpr int kClaims = 300;
constexpr int kHeldRows = 20;
constexpr double kWriteTargetMs = 5.0;  // SQLite
constexpr double kCheckTargetMs = 1.0;
constexpr double kLookUpTargetMs = 20.0;
constexpr double kClaimTargetMs = 1.0;  // SQLite
constexpr double kExportTargetMb = 50.0;
constexpr double kOutsideTargetMs = 5.0;
// The sizes measured: the register of the first writes, then filled to each of these.
constexpr int kSizes[] = {100000, 1000000};
// Raised when RecordMaker or the fill change, so that a cached register is made again.
constexpr int kFillVersion = 1;
constexpr int kBatchRadios = 20;
constexpr int kBaud = 9600;

void PrintFigure(const char* what, const char* backend, const char* size, const Spread& s,
                 const std::string& note) {
    std::printf("%-27s %-10s  %-15s  median %6.3f ms  p95 %6.3f  max %6.3f  %s\n", what, backend,
                size, s.median, s.p95, s.max, note.c_str());
}

std::string AgainstTarget(const Spread& s, double targetMs) {
    char out[64];
    std::snprintf(out, sizeof out, "(target < %g ms: %s)", targetMs,
                  s.median < targetMs && s.p95 < targetMs ? "met" : "MISSED");
    return out;
}

// Writes of programming runs; their UUIDs added to `uuids` when given.
Spread Writes(reg::Store& store, RecordMaker& maker, std::vector<std::string>* uuids) {
    std::vector<double> ms;
    for (int i = 0; i < kWrites; ++i) {
        const reg::Record r = maker.ProgramRun();
        if (uuids) uuids->push_back(r.uuid);
        const auto start = Steady::now();
        store.Write(r);
        ms.push_back(MsSince(start));
    }
    return bench::SpreadOf(ms);
}

// The keys looked up: ones some run set (most still held, some whose radio has had another
// ident since, some taken over by another radio) and ones never set, in a shuffled order.
std::vector<IdentKey> LookupKeys(RecordMaker& maker) {
    const std::vector<IdentKey> set(maker.KeysSet().begin(), maker.KeysSet().end());
    std::vector<IdentKey> keys;
    for (int i = 0; i < kHeldLookups && !set.empty(); ++i)
        keys.push_back(
            set[static_cast<size_t>(maker.random().Below(static_cast<int>(set.size())))]);
    for (const IdentKey& k : maker.UnusedKeys(kFreeLookups)) keys.push_back(k);
    for (size_t i = keys.size(); i > 1; --i)
        std::swap(keys[i - 1],
                  keys[static_cast<size_t>(maker.random().Below(static_cast<int>(i)))]);
    return keys;
}

void Checks(reg::Store& store, const std::vector<IdentKey>& keys, const char* backend,
            const char* size) {
    std::vector<double> ms;
    int held = 0;
    for (const auto& [network, prefix, ident] : keys) {
        const auto start = Steady::now();
        const auto holder = store.HolderOf(network, prefix, ident);
        ms.push_back(MsSince(start));
        held += holder.has_value();
    }
    const Spread s = bench::SpreadOf(ms);
    PrintFigure("duplicate check (HolderOf)", backend, size, s,
                AgainstTarget(s, kCheckTargetMs) + "  " + std::to_string(held) + " of " +
                    std::to_string(keys.size()) + " idents held");
}

// The ident of the workshop's test radio, whose history is the longest: the check must not read
// every accepted run of the radio holding the ident.
void TestRadioChecks(reg::Store& store, RecordMaker& maker, const char* backend, const char* size) {
    const auto key = maker.TestRadioKey();
    if (!key) return;
    const auto& [network, prefix, ident] = *key;
    std::vector<double> ms;
    bool held = true;
    for (int i = 0; i < kTestRadioLookups; ++i) {
        const auto start = Steady::now();
        held = held && store.HolderOf(network, prefix, ident).has_value();
        ms.push_back(MsSince(start));
    }
    const Spread s = bench::SpreadOf(ms);
    PrintFigure("duplicate check, test radio", backend, size, s,
                AgainstTarget(s, kCheckTargetMs) + "  its ident" + (held ? "" : " NOT") +
                    " held, " + std::to_string(maker.TestRadioRuns()) + " accepted runs");
}

// The look-ups behind the modes that read the register, each on keys of the register: the
// newest records (--register), a radio's history and an ident's (--register-find), a record by the
// start of its UUID (--reprogram/--restore ID).
void LookUps(reg::Store& store, RecordMaker& maker, const std::vector<std::string>& uuids,
             const char* backend, const char* size) {
    const std::vector<IdentKey> set(maker.KeysSet().begin(), maker.KeysSet().end());
    struct Mode {
        const char* what;
        std::function<size_t(int)> run;
    };
    const Mode modes[] = {
        {"--register", [&](int) { return store.Newest(51).size(); }},
        {"--register-find SERIAL",
         [&](int i) { return store.BySerial(maker.SerialOf(1 + i * 97)).size(); }},
        {"--register-find PPP/IIII",
         [&](int i) {
             const auto& [network, prefix, ident] = set[static_cast<size_t>(i * 7919) % set.size()];
             return store.ByIdent(prefix, ident).size();
         }},
        {"--reprogram ID (8 digits)",
         [&](int i) {
             return store.ByUuidPrefix(uuids[static_cast<size_t>(i) % uuids.size()].substr(0, 8), 2)
                 .size();
         }},
    };
    for (const Mode& m : modes) {
        std::vector<double> ms;
        size_t rows = 0;
        for (int i = 0; i < kModeLookups; ++i) {
            const auto start = Steady::now();
            rows += m.run(i);
            ms.push_back(MsSince(start));
        }
        const Spread s = bench::SpreadOf(ms);
        char note[64];
        std::snprintf(note, sizeof note, "  %.1f rows each",
                      static_cast<double>(rows) / kModeLookups);
        PrintFigure(m.what, backend, size, s, AgainstTarget(s, kLookUpTargetMs) + note);
    }
}

// Store::Claim of idents no radio holds, each released again: the check and the claim's write.
void Claims(reg::Store& store, RecordMaker& maker, const char* backend, const char* size,
            bool targeted) {
    std::vector<double> ms;
    int claimed = 0;
    for (const auto& [network, prefix, ident] : maker.UnusedKeys(kClaims)) {
        reg::ClaimRequest q{reg::NewUuid(), network,           prefix, ident, "P9999999",
                            "BENCH-9",      1'800'000'000'000, false};
        const auto start = Steady::now();
        claimed += store.Claim(q).claimed;
        ms.push_back(MsSince(start));
        store.Release(q.claimId);
    }
    const Spread s = bench::SpreadOf(ms);
    PrintFigure("check-and-claim (Claim)", backend, size, s,
                (targeted ? AgainstTarget(s, kClaimTargetMs) : std::string("(no target)")) + "  " +
                    std::to_string(claimed) + " of " + std::to_string(kClaims) + " claimed");
}

// What a re-run --idents batch asks of each of its rows before any radio: the run that put the
// ident into the radio holding it.
void HeldRows(const frame::RegisterSetting& where, RecordMaker& maker, const char* backend,
              const char* size) {
    platform::Files files(".");
    auto registry = reg::OpenSiteRegister(where, files);
    const std::vector<IdentKey> set(maker.KeysSet().begin(), maker.KeysSet().end());
    int found = 0;
    const auto start = Steady::now();
    for (int i = 0; i < kHeldRows; ++i) {
        const auto& [network, prefix, ident] = set[static_cast<size_t>(i * 104729) % set.size()];
        found += registry->HoldingRun(reg::IdentKey{network, prefix, ident}).has_value();
    }
    const double ms = MsSince(start);
    std::printf("%-27s %-10s  %-15s  %d rows in %.1f ms (%.2f ms a row), %d with a holding run\n",
                "held rows of --idents", backend, size, kHeldRows, ms, ms / kHeldRows, found);
}

// portprog --register-csv run in a directory of its own, with site.cfg naming the register,
// under /usr/bin/time: its wall time and its largest resident set. (The figure is time's, of a
// child it starts itself: a child forked from this benchmark would count the benchmark's own
// pages as its own until it runs portprog.)
void Export(const std::string& portprog, const std::string& registerAt, const char* backend,
            const char* size) {
    constexpr const char* kTime = "/usr/bin/time";
    if (::access(kTime, X_OK) != 0) {
        std::printf("--register-csv: not measured: no %s on this machine\n", kTime);
        return;
    }
    char tmpl[] = "/tmp/vtr-bench-csv-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    const std::string dir = tmpl;
    std::ofstream(dir + "/site.cfg") << "register = " << registerAt << "\n";
    std::fflush(stdout);
    const auto start = Steady::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(127);
        std::freopen("/dev/null", "w", stdout);
        ::execl(kTime, "time", "-f", "%M", "-o", "rss", portprog.c_str(), "--register-csv",
                "out.csv", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double seconds = MsSince(start) / 1000;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(dir + "/out.csv", ec);
    double kb = -1;
    std::ifstream(dir + "/rss") >> kb;
    std::filesystem::remove_all(dir);
    const double mb = kb / 1024;
    std::printf(
        "%-27s %-10s  %-15s  %.1f s, %.0f MB of CSV, largest resident set %.1f MB  %s%s\n",
        "--register-csv", backend, size, seconds, ec ? 0.0 : static_cast<double>(bytes) / 1e6, mb,
        kb >= 0 && mb < kExportTargetMb ? "(target < 50 MB: met)" : "(target < 50 MB: MISSED)",
        WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  (portprog failed)");
}

// A batch of radios programmed from the command line with the register open, against radiosim
// paced at kBaud: the time the batch spends outside the line, a radio. Its wall time starts
// when the mode starts, the register open; the line's time is what the program spent inside the
// port's calls (the bytes at the line speed and the radio's turnaround), the pauses its sleeps
// on purpose.
void OutsideTheLine(const std::string& radiosim, const frame::RegisterSetting& where,
                    const char* backend, const char* size) {
    const bench::PacedBatch b = bench::RunPacedBatch(radiosim, apps::PortprogProfile(), "portable",
                                                     kBaud, kBatchRadios, where);
    if (b.status != cli::kExitOk) {
        std::printf("outside the line: the batch ended with status %d: %s\n", b.status,
                    b.said.c_str());
        return;
    }
    const double outside = (b.wall - b.secondsInPort - b.secondsAsleep) * 1000 / kBatchRadios;
    std::printf(
        "%-27s %-10s  %-15s  %d radios, wall %.1f ms, in the port %.1f ms (%.1f ms of bytes at "
        "the line speed) + pauses %.0f ms: %.2f ms a radio outside the line  %s\n",
        "outside the line", backend, size, kBatchRadios, b.wall * 1000, b.secondsInPort * 1000,
        static_cast<double>(b.bytes) * 10 / kBaud * 1000, b.secondsAsleep * 1000, outside,
        outside < kOutsideTargetMs ? "(target < 5 ms: met)" : "(target < 5 ms: MISSED)");
}

std::string FileSystemOf(const std::string& dir) {
    static constexpr std::pair<unsigned long, const char*> kNames[] = {
        {0xEF53, "ext4"},
        {0x58465342, "xfs"},
        {0x9123683E, "btrfs"},
        {0x794C7630, "overlayfs"},
        {0x01021994, "tmpfs (memory: no real sync to disk)"},
    };
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) != 0) return "an unknown file system";
    const auto type = static_cast<unsigned long>(fs.f_type);
    for (const auto& [magic, name] : kNames)
        if (magic == type) return name;
    char out[48];
    std::snprintf(out, sizeof out, "file system 0x%lx", type);
    return out;
}

// The journal mode of the file and SQLite's default synchronous setting, which the store's
// connection has too, read on a connection of its own.
std::string SqliteSettings(const std::string& file) {
    sqlite3* db = nullptr;
    auto pragma = [&db](const char* text) {
        sqlite3_stmt* s = nullptr;
        std::string value = "?";
        if (sqlite3_prepare_v2(db, text, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return value;
    };
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        static constexpr const char* kSynchronous[] = {"off", "normal", "full", "extra"};
        const std::string sync = pragma("PRAGMA synchronous");
        const bool known = sync.size() == 1 && sync[0] >= '0' && sync[0] <= '3';
        out = "journal mode " + pragma("PRAGMA journal_mode") + ", synchronous " +
              (known ? kSynchronous[sync[0] - '0'] : sync);
    }
    sqlite3_close(db);
    return out;
}

// The register after the writes into the empty one.
const std::string kSmallSize = std::to_string(kWrites) + " records";

std::string SizeName(int records) {
    return bench::Grouped(records) + " records";
}

// The build tree's directory for the filled registers (beside bin/), made when missing.
std::string CacheDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const std::filesystem::path dir = exe.parent_path().parent_path() / "bench-cache";
    std::filesystem::create_directories(dir, ec);
    return ec ? "" : dir.string();
}

void SqliteFigures(const std::string& dir, const std::string& binDir) {
    const std::string file = dir + "/register.db";
    RecordMaker maker;
    try {
        auto store = reg::OpenSqlite(file);
        std::printf("SQLite %s: %s on %s, %s\n", sqlite3_libversion(), file.c_str(),
                    FileSystemOf(dir).c_str(), SqliteSettings(file).c_str());
        const Spread empty = Writes(*store, maker, nullptr);
        PrintFigure("register write, one record", "SQLite", "empty register", empty,
                    AgainstTarget(empty, kWriteTargetMs));
        Checks(*store, LookupKeys(maker), "SQLite", kSmallSize.c_str());
        store.reset();

        const std::string cache = CacheDir();
        int filled = kWrites;
        for (const int size : kSizes) {
            const std::string sizeName = SizeName(size);
            // The register as the measurements of the size before left it, filled on.
            const std::string cached =
                cache.empty()
                    ? ""
                    : cache + "/register-v" + std::to_string(reg::sql::kSchemaVersion) + "-f" +
                          std::to_string(kFillVersion) + "-" + std::to_string(size) + ".db";
            const auto start = Steady::now();
            if (!cached.empty() && std::filesystem::exists(cached)) {
                std::filesystem::copy_file(cached, file,
                                           std::filesystem::copy_options::overwrite_existing);
                for (const char* tail : {"-wal", "-shm"}) std::filesystem::remove(file + tail);
                for (int i = filled; i < size; ++i) maker.Next();
                std::printf("SQLite register of %s taken from %s in %.2f s\n", sizeName.c_str(),
                            cached.c_str(), MsSince(start) / 1000);
            } else {
                bench::FillSqlite(file, maker, size - filled);
                std::printf("SQLite register filled to %s in %.2f s (one transaction), %.0f MB\n",
                            sizeName.c_str(), MsSince(start) / 1000,
                            static_cast<double>(std::filesystem::file_size(file)) / 1e6);
                if (!cached.empty()) {
                    std::filesystem::copy_file(file, cached + ".part",
                                               std::filesystem::copy_options::overwrite_existing);
                    std::filesystem::rename(cached + ".part", cached);
                }
            }
            filled = size;

            store = reg::OpenSqlite(file);
            std::vector<std::string> uuids;
            const Spread full = Writes(*store, maker, &uuids);
            PrintFigure("register write, one record", "SQLite", sizeName.c_str(), full,
                        AgainstTarget(full, kWriteTargetMs));
            Checks(*store, LookupKeys(maker), "SQLite", sizeName.c_str());
            TestRadioChecks(*store, maker, "SQLite", sizeName.c_str());
            LookUps(*store, maker, uuids, "SQLite", sizeName.c_str());
            Claims(*store, maker, "SQLite", sizeName.c_str(), true);
            store.reset();
            const frame::RegisterSetting where{frame::RegisterSetting::Kind::kSqlite, file};
            HeldRows(where, maker, "SQLite", sizeName.c_str());
            Export(binDir + "/portprog", file, "SQLite", sizeName.c_str());
            if (size == kSizes[std::size(kSizes) - 1])
                OutsideTheLine(binDir + "/radiosim", where, "SQLite", sizeName.c_str());
            filled = size + kWrites;
        }
    } catch (const std::exception& e) {
        std::printf("SQLite: not measured: %s\n", e.what());
    }
}

// ---- PostgreSQL

struct PgFree {
    void operator()(PGconn* c) const { PQfinish(c); }
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgConn = std::unique_ptr<PGconn, PgFree>;
using PgResult = std::unique_ptr<PGresult, PgFree>;

// One field in COPY's text format.
void CopyField(std::string& out, const std::string& value) {
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

void CopyRecord(std::string& out, const reg::Record& r) {
    auto text = [&](const std::string& s) {
        CopyField(out, s);
        out += '\t';
    };
    auto number = [&](const std::optional<int>& v) {
        out += v ? std::to_string(*v) : "\\N";
        out += '\t';
    };
    text(r.uuid);
    text(std::to_string(r.timeMs));
    for (const std::string* f : {&r.bench, &r.program, &r.version, &r.port, &r.device, &r.operation,
                                 &r.serial, &r.radioVersion})
        text(*f);
    number(r.prefix);
    number(r.ident);
    for (const std::string* f :
         {&r.networkName, &r.fleetFile, &r.fleetSha256, &r.networkFile, &r.networkSha256,
          &r.payloads, &r.backup, &r.verify, &r.result, &r.shown})
        text(*f);
    out.back() = '\n';
}

void PgCommand(PGconn* c, const char* sql) {
    PgResult res(PQexec(c, sql));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(c));
}

// Adds the maker's records to the register (whose schema the store has made) with COPY in one
// transaction, then vacuums and analyses it as the server's autovacuum would have done by the
// time a register grew this large, so that it does not run during the measurement.
void FillPostgres(PGconn* c, RecordMaker& maker, int count) {
    PgCommand(c, "BEGIN");
    {
        PgResult res(PQexec(
            c,
            "COPY records (uuid, time_ms, bench, program, version, port, device, operation, "
            "serial, radio_version, prefix, ident, network_name, fleet_file, fleet_sha256, "
            "network_file, network_sha256, payloads, backup, verify, result, shown) FROM STDIN"));
        if (PQresultStatus(res.get()) != PGRES_COPY_IN)
            throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(c));
    }
    std::string chunk;
    for (int i = 0; i < count; ++i) {
        CopyRecord(chunk, reg::ToStored(maker.Next()));
        if (chunk.size() > (1 << 20) || i + 1 == count) {
            if (PQputCopyData(c, chunk.data(), static_cast<int>(chunk.size())) != 1)
                throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(c));
            chunk.clear();
        }
    }
    if (PQputCopyEnd(c, nullptr) != 1)
        throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(c));
    for (PgResult res(PQgetResult(c)); res; res.reset(PQgetResult(c))) {
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(std::string("COPY: ") + PQerrorMessage(c));
    }
    PgCommand(c, "COMMIT");
    PgCommand(c, "VACUUM ANALYZE records");
}

// The measurements against the server at `url`; run in a process of their own.
int PostgresMeasure(const std::string& url, const std::string& binDir) {
    try {
        RecordMaker maker;
        auto store = reg::OpenPostgres(url);
        PgConn bulk(PQconnectdb(url.c_str()));
        if (PQstatus(bulk.get()) != CONNECTION_OK)
            throw std::runtime_error(std::string("connecting: ") + PQerrorMessage(bulk.get()));
        PgCommand(bulk.get(), "SET client_min_messages = warning");
        const int v = PQserverVersion(bulk.get());
        std::printf(
            "PostgreSQL %d.%d: test server of scripts/pg-test-server.sh on a Unix socket; it runs "
            "with fsync off, so its writes are never waited for on disk\n",
            v / 10000, v % 10000);
        const Spread empty = Writes(*store, maker, nullptr);
        PrintFigure("register write, one record", "PostgreSQL", "empty register", empty,
                    "(no target)");
        Checks(*store, LookupKeys(maker), "PostgreSQL", kSmallSize.c_str());

        int filled = kWrites;
        for (const int size : kSizes) {
            const std::string sizeName = SizeName(size);
            const auto start = Steady::now();
            FillPostgres(bulk.get(), maker, size - filled);
            std::printf(
                "PostgreSQL register filled to %s in %.2f s (COPY, one transaction, VACUUM "
                "ANALYZE)\n",
                sizeName.c_str(), MsSince(start) / 1000);
            std::vector<std::string> uuids;
            const Spread full = Writes(*store, maker, &uuids);
            PrintFigure("register write, one record", "PostgreSQL", sizeName.c_str(), full,
                        "(no target)");
            Checks(*store, LookupKeys(maker), "PostgreSQL", sizeName.c_str());
            TestRadioChecks(*store, maker, "PostgreSQL", sizeName.c_str());
            LookUps(*store, maker, uuids, "PostgreSQL", sizeName.c_str());
            Claims(*store, maker, "PostgreSQL", sizeName.c_str(), false);
            const frame::RegisterSetting where{frame::RegisterSetting::Kind::kPostgres, url};
            HeldRows(where, maker, "PostgreSQL", sizeName.c_str());
            Export(binDir + "/portprog", url, "PostgreSQL", sizeName.c_str());
            if (size == kSizes[std::size(kSizes) - 1])
                OutsideTheLine(binDir + "/radiosim", where, "PostgreSQL", sizeName.c_str());
            filled = size + kWrites;
        }
        return 0;
    } catch (const std::exception& e) {
        std::printf("PostgreSQL: not measured: %s\n", e.what());
        return 1;
    }
}

// Starts the server, measures in a child process and stops the server whatever the child did.
void PostgresFigures(const std::string& binDir) {
    if (!bench::HaveServerPrograms()) {
        std::printf(
            "PostgreSQL: not measured: this machine has no PostgreSQL server programs (initdb and "
            "pg_ctl in /usr/lib/postgresql/*/bin or PG_BINDIR; make deps installs them)\n");
        return;
    }
    bench::WithTestServer("bench-pg", "PostgreSQL", nullptr, [&](const std::string& state) {
        return PostgresMeasure(bench::StateLine(state, "url"), binDir);
    });
}

}  // namespace

int main(int, char** argv) {
    // Each figure as it comes, also through a pipe, and none lost with a measurement cut short.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vtr-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::printf("no temporary directory (%s)\n", tmpl.c_str());
        return 1;
    }
    const std::string binDir =
        std::filesystem::absolute(std::filesystem::path(argv[0]).parent_path()).string();
    SqliteFigures(tmpl, binDir);
    std::filesystem::remove_all(tmpl);
    PostgresFigures(binDir);
    return 0;
}
