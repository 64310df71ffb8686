// --register-setup as each program's main takes it: what it refuses before any server is asked.
#include "cli/register-setup-mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "tests/scenario/harness.h"
#include "tests/scenario/program-main.h"

namespace vtr::cli {
namespace {

using Outcome = test::MainOutcome;

// The program's main with these arguments, in an empty working directory.
Outcome Command(const std::string& program, const std::vector<std::string>& words) {
    test::TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Outcome o = test::RunProgramMain(program, words);
    std::filesystem::current_path(before);
    return o;
}

TEST(RegisterSetupMode, RefusedBeforeAnyServerIsAsked) {
    const std::string url = "postgresql:///vtr?host=/nonexistent&user=admin";
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* says;  // on standard error
    };
    const std::vector<Case> cases = {
        {"portprog", {"--register-setup"}, "portprog: --register-setup takes the register's"},
        {"mobprog", {"--register-setup", url, "--bench-role"}, "--bench-role takes the name"},
        {"engterm", {"--register-setup", url, url}, "takes a URL and --bench-role NAME"},
        {"portprog",
         {"--register-setup", url, "--bench-role", "a", "--bench-role", "b"},
         "--bench-role is given twice"},
        {"portprog",
         {"--register-setup", "register.db"},
         "portprog: --register-setup takes a postgresql:// URL, as site.cfg names a server; an "
         "SQLite register needs no set-up: the programs make its file on first use"},
        {"engterm", {"--register-setup", "mysql://root:secret@db/x"}, "engterm: --register-setup"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(c.program + shown);
        const Outcome o = Command(c.program, c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("secret"), std::string::npos) << o.err;
    }
}

// A server that cannot be reached is named, with its few words, and nothing is held on to
// (the sanitizer's leak check at exit sees the connection libpq made).
TEST(RegisterSetupMode, AServerThatCannotBeReachedIsNamed) {
    test::TempDir socket;
    const Outcome o = Command(
        "portprog",
        {"--register-setup", "postgresql:///workshop?host=" + socket.Path() + "&user=admin"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("PostgreSQL database workshop on " + socket.Path() +
                         " as admin: cannot connect: server does not answer ("),
              std::string::npos)
        << o.err;
}

TEST(RegisterSetupMode, TheRoleIsVtrBenchUnlessNamed) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(ParseRegisterSetupArgs(Args{"--register-setup", "postgresql:///r"}).benchRole,
              "vtr_bench");
    const RegisterSetupArgs named =
        ParseRegisterSetupArgs(Args{"--register-setup", "--bench-role", "bench_b", "postgres://x"});
    EXPECT_EQ(named.benchRole, "bench_b");
    EXPECT_EQ(named.url, "postgres://x");
}

}  // namespace
}  // namespace vtr::cli
