// A file that another program rewrites while an option has it open: the save asks before it
// replaces it. No keeps the other program's file and the edits in memory (the fleet option's
// saved mark stays clear, the network option goes back to its editor); Yes writes this
// program's record.
#include <gtest/gtest.h>

#include "fleet/quickdial-list.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/meanwhile.h"
#include "tests/scenario/network_helpers.h"

namespace vtr::test {
namespace {

std::string Question(const std::string& file) {
    return file + " was changed on disk by another program - overwrite it (Y/N) [";
}

TEST(ChangedOnDisk, FleetSaveAsksAndNoKeepsTheirFileAndTheEdits) {
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    fleet::FleetRecord theirs = SampleFleet();
    theirs.Value(2) = 31000;
    const std::string theirFile = fleet::FormatFleetFile(theirs);

    // Box 2 becomes 129; meanwhile another program writes CUST1.FLE. [S] asks: No. ESC then
    // asks the save question (nothing was saved): Yes, and the replace question again: Yes.
    const std::string after =
        "S"
        "N"
        "{ESC}"
        "Y"
        "Y";
    Meanwhile meanwhile(b.s);
    meanwhile.At(5, [&] { b.s.WriteFile("CUST1.FLE", theirFile); });
    std::string seenAfterNo;
    meanwhile.At(3, [&] { seenAfterNo = b.s.ReadFile("CUST1.FLE"); });
    b.s.Run(kToBoxes + "{RIGHT} 129\r" + after);

    ASSERT_TRUE(meanwhile.AllDone());
    EXPECT_EQ(seenAfterNo, theirFile);
    EXPECT_TRUE(b.s.Seen(23, 2, Question("CUST1.FLE"))) << b.s.Dump();
    EXPECT_TRUE(b.s.Seen(23, 2, "Do you want to save this list back to disk (Y/N) ["));
    EXPECT_TRUE(b.OnMainScreen()) << b.s.Dump();
    fleet::FleetRecord ours = SampleFleet();
    ours.Value(2) = 129;
    EXPECT_EQ(b.SavedFleet(), ours);
    EXPECT_EQ(b.s.dir.Names(), (std::vector<std::string>{"CUST1.FLE", "TEST.NET", "config.vtr"}));
}

TEST(ChangedOnDisk, NetworkSaveAsksAndNoGoesBackToTheEditor) {
    using namespace net;
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("OLD.NET", Lines(NewRecordLines({{42, 100}})));
    const std::string theirFile = Lines(NewRecordLines({{42, 100}, {14, 1000}}));

    // Value 13 becomes 2; another program writes OLD.NET before the save key. No: the editor
    // again from value 1, where nothing is typed; the save asks again: Yes.
    const std::string again = Keys({}, 41) + "x" + Keys({}, 32) + "x" + "Y";
    const std::string after =
        "x"
        "N" +
        again;
    Meanwhile meanwhile(s);
    meanwhile.At(after.size(), [&] { s.WriteFile("OLD.NET", theirFile); });
    std::string seenAfterNo;
    meanwhile.At(again.size(), [&] { seenAfterNo = s.ReadFile("OLD.NET"); });
    s.Run(Open("OLD") + Keys({{13, "2\r"}}, 41) + "x" + Keys({}, 32) + after);

    ASSERT_TRUE(meanwhile.AllDone());
    EXPECT_EQ(seenAfterNo, theirFile);
    EXPECT_TRUE(s.Seen(23, 2, Question("OLD.NET"))) << s.Dump();
    EXPECT_EQ(s.ReadFile("OLD.NET"), Lines(NewRecordLines({{42, 100}, {13, 2}})));
    EXPECT_EQ(s.Row(23).rfind(" Enter Option [ ]", 0), 0u) << s.Dump();
    EXPECT_EQ(s.dir.Names(), (std::vector<std::string>{"OLD.NET", "config.vtr"}));
}

// After No the editor compares with the file as it was read, not with the record as it was at
// the save: ESC from value 1 still asks, and Yes takes the save path to the replace question.
TEST(ChangedOnDisk, NetworkEditsKeptAfterNoStillAskAtEsc) {
    using namespace net;
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("OLD.NET", Lines(NewRecordLines({{42, 100}})));
    const std::string theirFile = Lines(NewRecordLines({{42, 100}, {14, 1000}}));
    const std::string after =
        "x"
        "N"
        "{ESC}"
        "Y"
        "x"
        "Y";
    Meanwhile meanwhile(s);
    meanwhile.At(6, [&] { s.WriteFile("OLD.NET", theirFile); });
    s.Run(Open("OLD") + Keys({{13, "2\r"}}, 41) + "x" + Keys({}, 32) + after);

    ASSERT_TRUE(meanwhile.AllDone());
    EXPECT_TRUE(s.Seen(23, 2, "Do you want to save this list back to disk (Y/N) [")) << s.Dump();
    EXPECT_EQ(s.ReadFile("OLD.NET"), Lines(NewRecordLines({{42, 100}, {13, 2}})));
    EXPECT_EQ(s.Row(23).rfind(" Enter Option [ ]", 0), 0u) << s.Dump();
}

// The register's record of a download names the file by its contents: reading it for that must
// not hide a change another program made meanwhile, so the save after the download still asks.
TEST(ChangedOnDisk, ListSaveAfterARecordedDownloadStillAsks) {
    RadioFixture b;
    b.s.site.registerAt = {};
    fleet::QuickdialList ours, theirs;
    ours.Entry(1) = "555";
    theirs.Entry(1) = "777";
    b.s.WriteFile("QD1.QDL", fleet::FormatQuickdialFile(ours));
    Meanwhile meanwhile(b.s);
    // Loaded; before the download another program writes the file; then [S].
    meanwhile.At(5, [&] { b.s.WriteFile("QD1.QDL", fleet::FormatQuickdialFile(theirs)); });
    b.s.Run("QQD1\rDNSY{ESC}");
    ASSERT_TRUE(meanwhile.AllDone());
    EXPECT_TRUE(b.s.Seen(23, 2, Question("QD1.QDL"))) << b.s.Dump();
    ASSERT_EQ(b.s.RegisterRecords().size(), 1u);
    EXPECT_EQ(b.s.RegisterRecords()[0].fleetSha256, "");  // the file no longer held what was sent
}

}  // namespace
}  // namespace vtr::test
