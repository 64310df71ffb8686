/*
 * Runs device names and near misses through both the yes-or-no test and the throwing check, so the
 * two must agree on every name listed.
 */
#include "platform/windows/reserved-names.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::platform::windows {
namespace {

TEST(ReservedNames, RefusesTheDeviceNamesInAnyCaseAndWithAnyExtension) {
    for (const std::string reserved :
         {"CON", "con", "Prn", "aUx", "NUL", "COM1", "com5", "COM9", "LPT1", "lpt9", "NUL.TXT",
          "nul.tar.gz", "Com1.cfg", "CON.", "CON ", "CON .TXT", "AUX:", "LPT3.", "PRN.A B"}) {
        EXPECT_TRUE(IsReservedName(reserved)) << reserved;
        try {
            CheckNotReservedName(reserved);
            // Reached only when nothing was thrown; without this a silent pass would go unnoticed.
            ADD_FAILURE() << reserved;
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), kBadFileName) << reserved;
        }
    }
}

TEST(ReservedNames, LeavesNamesThatOnlyLookLikeThem) {
    // Only spaces at the end are dropped, so " CON" keeps its first one and matches nothing;
    // "CUST.NUL" is cut to "CUST", and "COM10" is five characters, not four.
    for (const std::string name : {"",      "CO",    "CONS",  "CONFIG",   "XCON", " CON", "NULL",
                                   "AUXX",  "COM",   "COM0",  "COM10",    "COMA", "LPT",  "LPT0",
                                   "LPT10", "COM1X", "A.CON", "CUST.NUL", "C ON", "COM 1"}) {
        EXPECT_FALSE(IsReservedName(name)) << name;
        EXPECT_NO_THROW(CheckNotReservedName(name)) << name;
    }
}

}  // namespace
}  // namespace vtr::platform::windows
