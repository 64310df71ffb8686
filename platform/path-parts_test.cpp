/*
 * Runs one table of paths through SplitPathAs under POSIX and Windows rules, whatever the host
 * system, then checks the host's own SplitPath once.
 */
#include "platform/path-parts.h"

#include <gtest/gtest.h>

namespace vtr::platform {
namespace {

TEST(PathParts, SplitAsEachSystemReadsPaths) {
    struct Case {
        const char* path;
        bool windows;
        PathParts parts;
    };
    // In "C:\x.csv" the root and the last separator are both at 2, so the directory keeps the
    // separator. "1:x.csv" begins with no letter, so it has no drive and stays a whole name.
    const Case cases[] = {
        {"x.csv", false, {".", "x.csv"}},
        {"out/x.csv", false, {"out", "x.csv"}},
        {"/x.csv", false, {"/", "x.csv"}},
        {"/srv/vtr/x.csv", false, {"/srv/vtr", "x.csv"}},
        {"../up.csv", false, {"..", "up.csv"}},
        {"out/", false, {"out", ""}},
        {"recs\\x.csv", false, {".", "recs\\x.csv"}},  // a name like any other on POSIX
        {"C:x.csv", false, {".", "C:x.csv"}},
        {"x.csv", true, {".", "x.csv"}},
        {"recs\\x.csv", true, {"recs", "x.csv"}},
        {"..\\up.csv", true, {"..", "up.csv"}},
        {"C:\\x.csv", true, {"C:\\", "x.csv"}},
        {"C:\\radios\\recs/x.csv", true, {"C:\\radios\\recs", "x.csv"}},
        {"C:x.csv", true, {"C:.", "x.csv"}},
        {"c:/x.csv", true, {"c:/", "x.csv"}},
        {"\\x.csv", true, {"\\", "x.csv"}},
        {"\\\\server\\share\\x.csv", true, {"\\\\server\\share", "x.csv"}},
        {"recs\\", true, {"recs", ""}},
        {"1:x.csv", true, {".", "1:x.csv"}},
    };
    // PathParts has no gtest printer, so the message names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(SplitPathAs(c.path, c.windows ? "\\/" : "/", c.windows), c.parts)
            << c.path << (c.windows ? " (Windows)" : "");
    // '/' separates on both systems, so this expectation holds on either.
    EXPECT_EQ(SplitPath("out/x.csv"), (PathParts{"out", "x.csv"}));
}

}  // namespace
}  // namespace vtr::platform
