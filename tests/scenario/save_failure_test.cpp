// A save that fails (a full disk, shown by a file-size limit; a directory without write
// permission) leaves the old file byte for byte and no temporary file; the operator sees the
// general error handler's text and the program goes on at the main screen.
#include <gtest/gtest.h>

#include "apps/profiles.h"
#include "tests/scenario/file-faults.h"
#include "tests/scenario/harness.h"
#include "tests/scenario/network_helpers.h"

namespace vtr::test {
namespace {

using namespace net;

// OLD.NET opened in the network option, value 13 changed, and the save asked for.
const std::string kEditAndSave =
    Open("OLD") + Keys({{13, "2\r"}}, 41) + "x" + Keys({}, 32) + "x" + "{ESC}";
const std::string kOld = Lines(NewRecordLines({{42, 100}}));

#if VTR_DISK_FAULTS
void ExpectOldFileAndMessage(const Scenario& s, const std::string& message) {
    EXPECT_EQ(s.ReadFile("OLD.NET"), kOld);
    EXPECT_EQ(s.dir.Names(), (std::vector<std::string>{"OLD.NET", "config.vtr"}));
    EXPECT_TRUE(s.Seen(24, 1, "MISTAKE -  " + message + " - press <ESC>")) << s.Dump();
    EXPECT_EQ(s.Row(23).rfind(" Enter Option [ ]", 0), 0u) << s.Dump();
}

TEST(SaveFailure, FullDiskKeepsTheOldFile) {
    for (const frame::Profile* profile : {&apps::PortprogProfile(), &apps::MobprogProfile()}) {
        Scenario s(*profile);
        s.WriteConfig();
        s.WriteFile("OLD.NET", kOld);
        {
            FileSizeLimit limit(100);  // a third of the file goes, then the disk is full
            s.Run(kEditAndSave);
        }
        ExpectOldFileAndMessage(s, "An error No 57/4");
    }
}

TEST(SaveFailure, ReadOnlyDirectoryKeepsTheOldFile) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("OLD.NET", kOld);
    {
        ReadOnlyDirectory readOnly(s.dir.Path());
        ASSERT_TRUE(readOnly.Effective());
        s.Run(kEditAndSave);
    }
    ExpectOldFileAndMessage(s, "An error No 75/4");
}
#endif  // VTR_DISK_FAULTS

TEST(SaveFailure, SaveWithRoomReplacesTheFile) {
    // The same keys with room on the disk: the change is saved (so the cases above failed
    // only for want of room or permission).
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("OLD.NET", kOld);
    s.Run(kEditAndSave);
    EXPECT_EQ(s.ReadFile("OLD.NET"), Lines(NewRecordLines({{42, 100}, {13, 2}})));
    EXPECT_FALSE(s.Seen(24, 1, "MISTAKE"));
}

}  // namespace
}  // namespace vtr::test
