// The site's register answering who holds an ident: nothing while its store cannot be opened,
// and, once it can, an answer that counts the runs that waited in the spool meanwhile.
#include "register/site-register.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "register/uuid.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

Record ProgramRun(const std::string& serial, int ident, int64_t timeMs) {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = timeMs;
    r.program = "mobprog";
    r.operation = "program";
    r.serial = serial;
    r.prefix = 5;
    r.ident = ident;
    r.networkName = "TEST    ";
    r.result = "ok";
    return r;
}

TEST(SiteRegisterHolder, NothingWhileTheStoreIsDownThenTheSpooledRunsCount) {
    test::TempDir work;
    platform::Files files(work.Path());
    // The register's directory is not there yet: the store cannot be opened.
    SiteRegister site({frame::RegisterSetting::Kind::kSqlite, "db/register.db"}, files);
    ASSERT_NE(site.Problem(), "");
    EXPECT_NE(site.Write(ProgramRun("777001", 1234, 1'000)), "");  // spooled
    EXPECT_EQ(site.HolderOf("TEST    ", 5, 1234), std::nullopt);

    std::filesystem::create_directory(work.Path() + "/db");
    EXPECT_EQ(site.HolderOf("TEST    ", 5, 1234), (frame::IdentHolder{"777001", 1'000}));
    EXPECT_EQ(site.Problem(), "");
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    EXPECT_EQ(site.HolderOf("TEST    ", 5, 1235), std::nullopt);
    EXPECT_EQ(site.HolderOf("OTHER   ", 5, 1234), std::nullopt);
    EXPECT_EQ(site.Close(), "");
}

}  // namespace
}  // namespace vtr::reg
