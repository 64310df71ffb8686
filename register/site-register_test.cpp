// The site's register answering who holds an ident: nothing while its store cannot be opened,
// and, once it can, an answer that counts the runs that waited in the spool meanwhile.
#include "register/site-register.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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
    EXPECT_EQ(site.HolderOf({"TEST    ", 5, 1234}), std::nullopt);

    std::filesystem::create_directory(work.Path() + "/db");
    // Replayed from the spool, its place in the register's order is not certain: it may hold.
    EXPECT_EQ(site.HolderOf({"TEST    ", 5, 1234}),
              (reg::IdentHolder{"777001", 1'000, "", reg::IdentHolder::Kind::kUnknown}));
    EXPECT_EQ(site.Problem(), "");
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    EXPECT_EQ(site.HolderOf({"TEST    ", 5, 1235}), std::nullopt);
    EXPECT_EQ(site.HolderOf({"OTHER   ", 5, 1234}), std::nullopt);
    EXPECT_EQ(site.Close(), "");
}

// Two benches on one register file: a claim holds the ident against the other bench until it
// ends; released, the other may take it; confirmed after its record, the radio holds it.
TEST(SiteRegisterClaim, TwoBenchesOnOneFile) {
    test::TempDir work;
    platform::Files files(work.Path());
    const frame::RegisterSetting file{frame::RegisterSetting::Kind::kSqlite, "register.db"};
    SiteRegister one(file, files), two(file, files);
    const reg::IdentKey key{"TEST    ", 5, 1234};

    reg::IdentClaimAnswer first = one.Claim(key, "777001", "bench 1", 1'000, false);
    ASSERT_NE(first.claimId, "");
    reg::IdentClaimAnswer second = two.Claim(key, "777002", "bench 2", 2'000, false);
    EXPECT_EQ(second.claimId, "");
    EXPECT_EQ(second.heldBy,
              (reg::IdentHolder{"777001", 1'000, "bench 1", reg::IdentHolder::Kind::kBeingSent}));
    EXPECT_EQ(two.NextFreeIdent(key, "777002", 2'000).ident, 1235);

    one.EndClaim(first.claimId, false);  // B failed
    second = two.Claim(key, "777002", "bench 2", 3'000, false);
    ASSERT_NE(second.claimId, "");
    Record run = ProgramRun("777002", 1234, 3'000);
    run.uuid = second.claimId;  // the record ends its claim as it is written
    EXPECT_EQ(two.Write(run), "");
    two.EndClaim(second.claimId, true);
    first = one.Claim(key, "777001", "bench 1", 4'000, false);
    EXPECT_EQ(first.claimId, "");
    EXPECT_EQ(first.heldBy, (reg::IdentHolder{"777002", 3'000, ""}));
    // Program anyway: claimed over the holder.
    EXPECT_NE(one.Claim(key, "777001", "bench 1", 5'000, true).claimId, "");
}

// A run whose record the register refuses (it is set aside in register.rejected) has its claim
// ended as for a stored one: not "being sent" for 10 minutes, but a stand-in record says that
// its radio may hold the ident.
TEST(SiteRegisterClaim, ARefusedRecordEndsItsClaimAndLeavesAHold) {
    struct Case {
        const char* refused;  // the records the store refuses
        reg::IdentHolder::Kind answer;
    };
    // When the stand-in is refused too (every record of that serial), no other stands in for
    // it: the claim stays and holds the ident, as for a record that did not reach the store.
    for (const Case& c : {Case{"NEW.result = 'ok'", reg::IdentHolder::Kind::kUnknown},
                          Case{"NEW.serial = '777001'", reg::IdentHolder::Kind::kBeingSent}}) {
        SCOPED_TRACE(c.refused);
        test::TempDir work;
        platform::Files files(work.Path());
        const frame::RegisterSetting file{frame::RegisterSetting::Kind::kSqlite, "register.db"};
        SiteRegister one(file, files), two(file, files);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((work.Path() + "/register.db").c_str(), &db), SQLITE_OK);
        const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE INSERT ON records") +
                                    " WHEN " + c.refused +
                                    " BEGIN SELECT RAISE(ABORT, 'serial refused'); END";
        EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const reg::IdentKey key{"TEST    ", 5, 1234};

        const reg::IdentClaimAnswer claim = one.Claim(key, "777001", "bench 1", 1'000, false);
        ASSERT_NE(claim.claimId, "");
        Record run = ProgramRun("777001", 1234, 1'000);
        run.uuid = claim.claimId;
        run.bSent = true;
        EXPECT_EQ(one.Write(run).rfind("record refused, set aside in register.rejected", 0), 0u);
        one.EndClaim(claim.claimId, true);
        const reg::IdentClaimAnswer other = two.Claim(key, "777002", "bench 2", 2'000, false);
        EXPECT_EQ(other.claimId, "");
        ASSERT_TRUE(other.heldBy);
        EXPECT_EQ(other.heldBy->serial, "777001");
        EXPECT_EQ(other.heldBy->kind, c.answer);
        EXPECT_TRUE(std::filesystem::exists(work.Path() + "/" + kRejectedFile));
        EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    }
}

// Without a store the register cannot say: nothing is claimed, and the answer says the ident
// was not checked.
TEST(SiteRegisterClaim, NothingWhileTheStoreIsDown) {
    test::TempDir work;
    platform::Files files(work.Path());
    SiteRegister site({frame::RegisterSetting::Kind::kSqlite, "db/register.db"}, files);
    const reg::IdentKey key{"TEST    ", 5, 1234};
    reg::IdentClaimAnswer answer = site.Claim(key, "777001", "bench 1", 1'000, false);
    EXPECT_EQ(answer.claimId, "");
    EXPECT_EQ(answer.heldBy, std::nullopt);
    EXPECT_EQ(answer.unchecked, "not reachable");  // never taken as free
    EXPECT_EQ(site.NextFreeIdent(key, "777001", 1'000).ident, 1234);
}

// The id an operator types for a record: the UUID or its start with at least 8 hex digits, in
// either letter case; anything else, an id two records start with, or none, says why.
TEST(SiteRegisterFind, ARecordByItsUuidOrAUniqueStart) {
    test::TempDir work;
    platform::Files files(work.Path());
    SiteRegister site({frame::RegisterSetting::Kind::kSqlite, "register.db"}, files);
    Record one = ProgramRun("777001", 1234, 1'000), two = ProgramRun("777002", 1235, 2'000);
    one.uuid = "5e1f00aa-1234-4abc-8def-000000000001";
    two.uuid = "5e1f00aa-1234-4abc-8def-000000000002";
    ASSERT_EQ(site.Write(one), "");
    ASSERT_EQ(site.Write(two), "");
    struct Case {
        const char* id;
        std::optional<Record> record;
        const char* why;  // the start of it
    };
    const std::vector<Case> cases = {
        {"5e1f00aa-1234-4abc-8def-000000000001", one, ""},
        {"5E1F00AA-1234-4ABC-8DEF-000000000002", two, ""},
        {"5e1f00aa-1234-4abc-8def-0000000000", std::nullopt,
         "5e1f00aa-1234-4abc-8def-0000000000 is the start of more than one record, among them "
         "5e1f00aa-1234-4abc-8def-000000000002 and 5e1f00aa-1234-4abc-8def-000000000001"},
        {"5e1f00aa", std::nullopt, "5e1f00aa is the start of more than one record"},
        {"5e1f00ab", std::nullopt, "no record 5e1f00ab in "},
        {"5e1f00a", std::nullopt, "'5e1f00a' is no record id"},
        {"5e1f00aa1234", std::nullopt, "'5e1f00aa1234' is no record id"},
        {"5e1f00ag", std::nullopt, "'5e1f00ag' is no record id"},
        {"5e1f00aa-1234-4abc-8def-0000000000011", std::nullopt, "is no record id"},
        {"5e1f%", std::nullopt, "'5e1f%' is no record id"},
        {"", std::nullopt, "'' is no record id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const SiteRegister::Found found = site.FindRecord(c.id);
        EXPECT_EQ(found.record, c.record);
        if (*c.why)
            EXPECT_NE(found.why.find(c.why), std::string::npos) << found.why;
        else
            EXPECT_EQ(found.why, "");
    }

    SiteRegister down({frame::RegisterSetting::Kind::kSqlite, "db/register.db"}, files);
    EXPECT_EQ(down.FindRecord(one.uuid).why.rfind("register not ready - ", 0), 0u);
}

}  // namespace
}  // namespace vtr::reg
