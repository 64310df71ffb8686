// The names the operator may not type, and the streamed save, alike on every system.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/errors.h"
#include "tests/scenario/harness.h"

namespace vtr::platform {
namespace {

TEST(CheckOperatorName, RefusesWhatIsNotAPlainVisibleName) {
    for (const std::string bad : {"", "ABCDEFGHI", "..", "A/B", "A\\B", "*", "A?", "C:", "A\tB",
                                  ".", ".HIDDEN", ".NET", ".A"}) {
        try {
            CheckOperatorName(bad);
            // Reached only when the check did not throw; the failure is not fatal, so the
            // remaining names are still tried.
            ADD_FAILURE() << bad;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), kBadFileName) << bad;
        }
    }
    // ABCDEFGH has exactly the eight characters allowed, one fewer than the refused ABCDEFGHI, and
    // A.B shows that a single dot inside a name passes.
    for (const std::string good : {"A", "CUST1", "ABCDEFGH", "A.B", "A-B_C"})
        EXPECT_NO_THROW(CheckOperatorName(good)) << good;
}

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

// Pieces of every size, together far more than the writer's buffer, arrive whole and in order;
// a failure half-way (here what the writing code throws) leaves the old file as it was and no
// temporary file beside it.
TEST(FilesSaveStreamed, WritesEveryPieceOrLeavesTheOldFile) {
    test::TempDir dir;
    Files files(dir.Path());
    ASSERT_TRUE(files.Save("out.csv", "old contents\n"));
    std::string expected;
    auto pieces = [&expected](FileWriter& out, int failAt) {
        for (int i = 0; i < 4000; ++i) {
            if (i == failAt) throw std::runtime_error("the register went away");
            const std::string piece(static_cast<size_t>(i % 97) * 11 + (i % 7 == 0 ? 70000 : 0),
                                    static_cast<char>('a' + i % 26));
            out.Write(piece);
            if (failAt < 0) expected += piece;
        }
    };
    for (const int failAt : {1, 2500}) {
        EXPECT_THROW(files.SaveStreamed("out.csv", [&](FileWriter& out) { pieces(out, failAt); }),
                     std::runtime_error);
        EXPECT_EQ(files.Read("out.csv"), "old contents\n") << failAt;
        EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.csv"}) << failAt;
    }
    ASSERT_TRUE(files.SaveStreamed("out.csv", [&](FileWriter& out) { pieces(out, -1); }));
    EXPECT_GT(expected.size(), 10'000'000u);
    EXPECT_TRUE(files.Read("out.csv") == expected);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace vtr::platform
