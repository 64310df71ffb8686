// The names the operator may not type, alike on every system.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"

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

}  // namespace
}  // namespace vtr::platform
