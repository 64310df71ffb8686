// The register reached again before the next radio of a batch: a few tries with short waits
// while the store cannot be reached, none when it answers or fails in another way, the whole
// wait bounded, and what waited in the spool written once it answers.
#include "register/register.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/virtual.h"
#include "register/uuid.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

Record ProgramRun(int ident) {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = 1000;
    r.program = "portprog";
    r.operation = "program";
    r.serial = "123456";
    r.prefix = 5;
    r.ident = ident;
    r.networkName = "TEST    ";
    r.result = "ok";
    return r;
}

TEST(RegisterReach, TriesWithShortWaitsOnlyWhileTheStoreIsOutOfReach) {
    using Kind = StoreError::Kind;
    struct Case {
        const char* what;
        int failing;  // tries of Reach that fail before the store opens; -1: every one
        Kind kind;
        bool reached;
        double waited;  // virtual seconds Reach waited
        int tries;      // opens Reach tried
    };
    const Case cases[] = {
        {"answers at once", 0, Kind::kUnreachable, true, 0, 1},
        {"answers at the third try", 2, Kind::kUnreachable, true, 0.25 + 0.5, 3},
        {"away for good", -1, Kind::kUnreachable, false, 0.25 + 0.5 + 1.0, 4},
        {"busy: its own time-out was the wait", -1, Kind::kBusy, false, 0, 1},
        {"another failure stays", -1, Kind::kFailed, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir work;
        platform::Files files(work.Path());
        const std::string file = work.Path() + "/register.db";
        bool reaching = false;
        int tries = 0;
        Register reg(
            [&]() -> std::unique_ptr<Store> {
                if (reaching && c.failing >= 0 && ++tries > c.failing) return OpenSqlite(file);
                if (reaching && c.failing < 0) ++tries;
                throw StoreError("server gone", reaching ? c.kind : Kind::kUnreachable,
                                 "server does not answer");
            },
            files);
        ASSERT_NE(reg.Problem(), "");
        const Record waiting = ProgramRun(1234);
        ASSERT_EQ(reg.Write(waiting).kept, Register::Kept::kSpooled);
        platform::VirtualClock clock;
        reaching = true;
        EXPECT_EQ(reg.Reach(clock), c.reached);
        reaching = false;
        EXPECT_DOUBLE_EQ(clock.Elapsed(), c.waited);
        EXPECT_LE(clock.Elapsed(), Register::kReachSeconds);
        EXPECT_EQ(tries, c.tries);
        // Reached, the record that waited is in the store and the spool is gone.
        EXPECT_EQ(std::filesystem::exists(work.Path() + "/" + kSpoolFile), !c.reached);
        EXPECT_EQ(reg.Problem().empty(), c.reached) << reg.Problem();
        if (c.reached) {
            const std::vector<Record> stored = OpenSqlite(file)->Newest(10);
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].uuid, waiting.uuid);
        }
        EXPECT_EQ(reg.Close(), "");
    }
}

}  // namespace
}  // namespace vtr::reg
