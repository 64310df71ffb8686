// The register's site settings: where the register is kept, and the name of the bench.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "program/site-settings.h"

namespace vtr::frame {
namespace {

// Replaces the process environment, so that VTR_ variables set on the testing machine cannot
// change a result.
std::optional<std::string> NoEnv(const std::string&) {
    return std::nullopt;
}

using Kind = RegisterSetting::Kind;

TEST(SiteRegister, WhereTheRegisterIsAndTheBenchName) {
    // Empty text stands for a missing file and leaves the defaults.
    SiteSettings d = ParseSiteSettings("", "site.cfg", NoEnv);
    EXPECT_EQ(d.registerAt, (RegisterSetting{Kind::kSqlite, "register.db"}));
    EXPECT_EQ(d.bench, platform::HostName());
    EXPECT_FALSE(d.bench.empty());

    struct Case {
        const char* value;
        RegisterSetting want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"off", {Kind::kOff, ""}},
             {"OFF", {Kind::kOff, ""}},
             {"bench2.db", {Kind::kSqlite, "bench2.db"}},
             {"/srv/workshop/register.db", {Kind::kSqlite, "/srv/workshop/register.db"}},
             {"office", {Kind::kSqlite, "office"}},
             {"postgresql://reg@db.workshop/radios?sslmode=require&connect_timeout=2",
              {Kind::kPostgres,
               "postgresql://reg@db.workshop/radios?sslmode=require&connect_timeout=2"}},
             {"postgres:///radios", {Kind::kPostgres, "postgres:///radios"}},
             {"PostgreSQL://db/radios", {Kind::kPostgres, "PostgreSQL://db/radios"}}}) {
        // The trailing remark shows that the value is cut at '#' and then trimmed, and the '='
        // signs inside the URL that only the first one splits the line.
        SiteSettings s = ParseSiteSettings(std::string("register = ") + c.value + "  # where\n",
                                           "site.cfg", NoEnv);
        EXPECT_EQ(s.registerAt, c.want) << c.value;
    }
    EXPECT_EQ(ParseSiteSettings("bench = Bench 2 (back room)\n", "site.cfg", NoEnv).bench,
              "Bench 2 (back room)");
}

TEST(SiteRegister, BadValuesNameFileLineAndReason) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Each error is only the beginning of the expected message. The leading empty line in the
    // second case shows that blank lines count, and 65 letters is one more than a bench name may
    // have.
    for (const Case& c : std::initializer_list<Case>{
             {"register =\n", "site.cfg:1: register: a file name, a postgresql:// URL or off"},
             {"\nregister = mysql://db/radios\n", "site.cfg:2: register: 'mysql://' is no kind"},
             {"register = regs/\n", "site.cfg:1: register: a file name is needed, not a dir"},
             {"register = a\x01.db\n", "site.cfg:1: register: a control character"},
             {"register = a.db\nregister = off\n", "site.cfg:2: register: given twice"},
             {"bench =\n", "site.cfg:1: bench: a name of 1-64 characters"},
             {"bench = " + std::string(65, 'b') + "\n", "site.cfg:1: bench: a name of 1-64"},
             {"bench = a\x1b[2Jb\n", "site.cfg:1: bench: a name of 1-64"}}) {
        try {
            ParseSiteSettings(c.text, "site.cfg", NoEnv);
            // Reached only when the parser accepted the bad text.
            ADD_FAILURE() << c.text;
        } catch (const SiteError& e) {
            // Cutting the message to the expected length lets its wording go on after the part
            // that matters.
            EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error) << e.what();
        }
    }
    // The longest name still taken, the other side of the 65-letter case above.
    EXPECT_EQ(ParseSiteSettings("bench = " + std::string(64, 'b') + "\n", "site.cfg", NoEnv).bench,
              std::string(64, 'b'));
}

}  // namespace
}  // namespace vtr::frame
