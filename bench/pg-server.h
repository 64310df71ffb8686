#pragma once
// The throw-away PostgreSQL server the benchmarks measure against: scripts/pg-test-server.sh
// starts it, the measurement runs in a child process, and the server is stopped again whatever
// the child did (an exception, a crash, an interrupt). While the child measures, this process
// ignores the signals that end a measurement, so that it lives to stop the server. The server's
// state is kept beside the build's programs, so that a run killed outright has its server
// stopped by the next one's start.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#ifndef VTR_BENCH_SOURCE_DIR
#error "VTR_BENCH_SOURCE_DIR names the source tree (CMakeLists.txt sets it)"
#endif

namespace vtr::bench {

// Whether the machine has the server programs scripts/pg-test-server.sh looks for.
inline bool HaveServerPrograms() {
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

// What ends a measurement.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// scripts/pg-test-server.sh ACTION STATE, its output (the URL) left out, its messages shown;
// `maxConnections` (when not null) for the server's max_connections. True when it succeeded.
inline bool ServerScript(const char* action, const std::string& state,
                         const char* maxConnections = nullptr) {
    const std::string script = std::string(VTR_BENCH_SOURCE_DIR) + "/scripts/pg-test-server.sh";
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        for (const int sig : kStopSignals) ::signal(sig, SIG_DFL);
        if (maxConnections) ::setenv("VTR_PG_MAX_CONNECTIONS", maxConnections, 1);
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

// The first line of a file the server's script wrote in its state directory ("" when none).
inline std::string StateLine(const std::string& state, const char* name) {
    std::string line;
    std::getline(std::ifstream(state + "/" + name), line);
    return line;
}

// Starts a server whose state is `stateName` beside the build, runs `measure(state)` in a child
// process, and stops the server. `what` begins each line said of it ("PostgreSQL: ..."). The
// child's status, or -1 when it did not run to its end.
inline int WithTestServer(const char* stateName, const char* what, const char* maxConnections,
                          const std::function<int(const std::string& state)>& measure) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string state =
        (ec ? std::filesystem::temp_directory_path() : exe.parent_path().parent_path()) / stateName;
    struct sigaction before[std::size(kStopSignals)];
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &ignore, &before[i]);
    auto restore = [&] {
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i], &before[i], nullptr);
    };
    if (!ServerScript("start", state, maxConnections)) {
        std::printf(
            "%s: not measured: the test server did not start (scripts/pg-test-server.sh; its "
            "message above)\n",
            what);
        ServerScript("stop", state);
        restore();
        return -1;
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        restore();
        int rc = 1;
        try {
            rc = measure(state);
        } catch (const std::exception& e) {
            std::printf("%s: not measured: %s\n", what, e.what());
        }
        std::fflush(stdout);
        ::_exit(rc);
    }
    int status = 0;
    if (pid > 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    if (!ServerScript("stop", state))
        std::printf("%s: the test server did not stop cleanly (state in %s)\n", what,
                    state.c_str());
    restore();
    if (pid < 0) {
        std::printf("%s: not measured: no process for the measurement\n", what);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        std::printf("%s: the measurement ended on signal %d\n", what, WTERMSIG(status));
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vtr::bench
