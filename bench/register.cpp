// Benchmark: the radio register, on SQLite (a file in a temporary directory, in the WAL mode the
// store sets) and on PostgreSQL (a throw-away server that this benchmark starts itself with
// scripts/pg-test-server.sh and always stops again):
//   write:           Store::Write of one programming run (payloads of 500 hex digits, the A
//                    images before and after), on an empty register and on one of 100,000
//                    records; target under 5 ms on SQLite;
//   duplicate check: Store::HolderOf for idents held, idents whose radio has moved on and idents
//                    never set, on the register of those first writes and on one of 100,000
//                    records, and for the ident of the radio with the longest history; target
//                    under 1 ms.
// Median, 95th percentile and the slowest of each. Prints figures; it never fails a build.
// Without PostgreSQL server programs on the machine the PostgreSQL figures are left out, with a
// line saying so.
#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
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

#include "bench/register-fill.h"
#include "register/store.h"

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
constexpr double kWriteTargetMs = 5.0;  // SQLite
constexpr double kCheckTargetMs = 1.0;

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

Spread Writes(reg::Store& store, RecordMaker& maker) {
    std::vector<double> ms;
    for (int i = 0; i < kWrites; ++i) {
        const reg::Record r = maker.ProgramRun();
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

const std::string kFullSize = bench::Grouped(bench::kRegisterRecords) + " records";
// The register after the writes into the empty one.
const std::string kSmallSize = std::to_string(kWrites) + " records";

void SqliteFigures(const std::string& dir) {
    const std::string file = dir + "/register.db";
    RecordMaker maker;
    try {
        auto store = reg::OpenSqlite(file);
        std::printf("SQLite %s: %s on %s, %s\n", sqlite3_libversion(), file.c_str(),
                    FileSystemOf(dir).c_str(), SqliteSettings(file).c_str());
        const Spread empty = Writes(*store, maker);
        PrintFigure("register write, one record", "SQLite", "empty register", empty,
                    AgainstTarget(empty, kWriteTargetMs));
        Checks(*store, LookupKeys(maker), "SQLite", kSmallSize.c_str());
        store.reset();

        const auto start = Steady::now();
        bench::FillSqlite(file, maker, bench::kRegisterRecords);
        std::printf("SQLite register filled with %s in %.2f s (one transaction), %.0f MB\n",
                    kFullSize.c_str(), MsSince(start) / 1000,
                    static_cast<double>(std::filesystem::file_size(file)) / 1e6);

        store = reg::OpenSqlite(file);
        const Spread full = Writes(*store, maker);
        PrintFigure("register write, one record", "SQLite", kFullSize.c_str(), full,
                    AgainstTarget(full, kWriteTargetMs));
        Checks(*store, LookupKeys(maker), "SQLite", kFullSize.c_str());
        TestRadioChecks(*store, maker, "SQLite", kFullSize.c_str());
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
int PostgresMeasure(const std::string& url) {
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
        const Spread empty = Writes(*store, maker);
        PrintFigure("register write, one record", "PostgreSQL", "empty register", empty,
                    "(no target)");
        Checks(*store, LookupKeys(maker), "PostgreSQL", kSmallSize.c_str());

        const auto start = Steady::now();
        FillPostgres(bulk.get(), maker, bench::kRegisterRecords);
        std::printf(
            "PostgreSQL register filled with %s in %.2f s (COPY, one transaction, VACUUM "
            "ANALYZE)\n",
            kFullSize.c_str(), MsSince(start) / 1000);
        const Spread full = Writes(*store, maker);
        PrintFigure("register write, one record", "PostgreSQL", kFullSize.c_str(), full,
                    "(no target)");
        Checks(*store, LookupKeys(maker), "PostgreSQL", kFullSize.c_str());
        TestRadioChecks(*store, maker, "PostgreSQL", kFullSize.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::printf("PostgreSQL: not measured: %s\n", e.what());
        return 1;
    }
}

// Whether the machine has the server programs scripts/pg-test-server.sh looks for.
bool HaveServerPrograms() {
    namespace fs = std::filesystem;
    auto holds = [](const fs::path& bin) {
        return ::access((bin / "initdb").c_str(), X_OK) == 0 &&
               ::access((bin / "pg_ctl").c_str(), X_OK) == 0;
    };
    if (const char* bindir = std::getenv("PG_BINDIR"); bindir && *bindir) return holds(bindir);
    std::error_code ec;
    for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (holds(version.path() / "bin")) return true;
    return false;
}

// What ends the measurement while the process that started the server ignores it, so as to
// stop the server after.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Runs scripts/pg-test-server.sh ACTION STATE, its output (the URL) left out, its messages
// shown; true when it succeeded.
bool ServerScript(const char* action, const std::string& state) {
    const std::string script = std::string(VTR_BENCH_SOURCE_DIR) + "/scripts/pg-test-server.sh";
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        for (const int sig : kSignals) ::signal(sig, SIG_DFL);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        ::execlp("bash", "bash", script.c_str(), action, state.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts the server, measures in a child process and stops the server whatever the child did:
// an exception, a crash or an interrupt in the measurement leaves no server behind. The
// server's state is kept beside the build's programs, so that a run killed outright has its
// server stopped by the next one.
void PostgresFigures() {
    if (!HaveServerPrograms()) {
        std::printf(
            "PostgreSQL: not measured: this machine has no PostgreSQL server programs (initdb and "
            "pg_ctl in /usr/lib/postgresql/*/bin or PG_BINDIR; make deps installs them)\n");
        return;
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string state =
        (ec ? std::filesystem::temp_directory_path() : exe.parent_path().parent_path()) /
        "bench-pg";

    // An interrupt (or a closed output) reaches the measurement and ends it; this process goes
    // on to stop the server.
    struct sigaction before[std::size(kSignals)];
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &ignore, &before[i]);
    auto restore = [&] {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &before[i], nullptr);
    };

    if (!ServerScript("start", state)) {
        std::printf(
            "PostgreSQL: not measured: the test server did not start (scripts/pg-test-server.sh; "
            "its message above)\n");
        ServerScript("stop", state);
        restore();
        return;
    }
    std::string url;
    std::getline(std::ifstream(state + "/url"), url);
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        restore();
        const int rc = PostgresMeasure(url);
        std::fflush(stdout);
        ::_exit(rc);
    }
    int status = 0;
    if (pid > 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!ServerScript("stop", state))
        std::printf("PostgreSQL: the test server did not stop cleanly (state in %s)\n",
                    state.c_str());
    restore();
    if (pid < 0) {
        std::printf("PostgreSQL: not measured: no process for the measurement\n");
    } else if (WIFSIGNALED(status)) {
        std::printf("PostgreSQL: the measurement ended on signal %d\n", WTERMSIG(status));
    }
}

}  // namespace

int main() {
    // Each figure as it comes, also through a pipe, and none lost with a measurement cut short.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vtr-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::printf("no temporary directory (%s)\n", tmpl.c_str());
        return 1;
    }
    SqliteFigures(tmpl);
    std::filesystem::remove_all(tmpl);
    PostgresFigures();
    return 0;
}
