// The master channel step of the network option: with bit 7 of System Feature set, channel
// attributes come from the first line of a ".CLN" file, and the network is saved without the
// channel 1 check.
#include <gtest/gtest.h>

#include "apps/profiles.h"
#include "tests/scenario/harness.h"
#include "tests/scenario/network_helpers.h"

namespace vtr::test {
namespace {

using namespace net;

bool AtMainMenu(const Scenario& s) {
    return s.Row(23).rfind(" Enter Option [ ]", 0) == 0;
}

// Back in the parameter editor at System Feature (value 41), with the values as typed.
void ExpectAtSystemFeature(const Scenario& s, const std::string& shown) {
    EXPECT_EQ(s.Text(3, 26, 31), "EDIT NETWORK PERSONALITY CONFIG") << s.Dump();
    EXPECT_EQ(s.Row(23).substr(0, 31), " Enter System Feature (max FF) ") << s.Dump();
    EXPECT_EQ(s.Text(20, 42, 19), "System Feature [" + shown + "]");
    EXPECT_EQ(s.Bg(20, 58), 7);  // the current field
    EXPECT_EQ(s.Text(16, 3, 30), "Lowest Network Channel  [   1]");
    EXPECT_EQ(s.Text(12, 42, 24), "Carrier sample (%) [ 50]");
}

// A new network with System Feature 80 (hex), channel 3 T12 and channel 11 500, up to the
// master channel file prompt; channel 1 stays 0.
std::string ToMasterStep() {
    return Open("TEST") + Keys(With(kNewRecordEntries, {{41, "80\r"}}), 41) + "x" +
           Keys({{3, "T12\r"}, {11, "500\r"}}, 32);
}

TEST(NetworkMaster, AttributesFromTheFirstLine) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("MASTER.CLN", "0123456789ABCDEF\r\nFFFFFFFFF\r\n");
    s.WriteFile("other.cln", "");
    s.Run(ToMasterStep() + "master\r" + "x");
    EXPECT_TRUE(s.Seen(4, 1, "MASTER    other     "));
    EXPECT_TRUE(s.Seen(23, 2, "Enter Filename of Master Channel Data  [        ]"));
    EXPECT_TRUE(s.Seen(23, 2, "Press any key Save Configuration [ ]"));
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    EXPECT_FALSE(s.Seen(24, 1, "MISTAKE"));
    // Channels 2-10 get 0, 1, ... 8 in bits 10-13; channel 3 keeps its number and flag;
    // channel 1 (0, saved all the same) and channels 11-32 keep theirs.
    std::map<int, int> lines = NewRecordLines({{41, 0x80}, {52, 500}});
    for (int k = 2; k <= 10; ++k) lines[41 + k] = (k - 2) * 1024;
    lines[44] = 0x4000 + 1024 + 12;
    EXPECT_EQ(s.ReadFile("TEST.NET"), Lines(lines));
}

TEST(NetworkMaster, UnknownNameThenEmptyEntryThenEscape) {
    // ESC on the file name goes back to System Feature with every value as typed; from there
    // the step comes again, and the record is saved with the file's attributes.
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("MASTER.CLN", "123\r\n");
    s.Run(ToMasterStep() + "NOSUCH\r" + "x{ESC}" + "\r" + "{ESC}");
    EXPECT_TRUE(s.Seen(
        24, 1, "MISTAKE -  That name was not found. choose another or <ESC> - press <ESC> "));
    ExpectAtSystemFeature(s, "80");
    EXPECT_FALSE(s.HasFile("TEST.NET"));
    s.Run(ToMasterStep() + "{ESC}" + "\r" + "x" + Keys({}, 32) + "MASTER\r" + "x");
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    std::map<int, int> saved = NewRecordLines({{41, 0x80}, {52, 500}});
    saved[43] = 1 * 1024;
    saved[44] = 0x4000 + 2 * 1024 + 12;
    saved[45] = 3 * 1024;
    EXPECT_EQ(s.ReadFile("TEST.NET"), Lines(saved));

    // After the refusals a known name is still taken; a short line gives 0 past its end.
    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.WriteFile("MASTER.CLN", "123\r\n");
    t.Run(ToMasterStep() + "NOSUCH\r" + "{ESC}" + "\r" + "MASTER\r" + "x");
    std::map<int, int> lines = NewRecordLines({{41, 0x80}, {52, 500}});
    lines[43] = 1 * 1024;
    lines[44] = 0x4000 + 2 * 1024 + 12;
    lines[45] = 3 * 1024;
    EXPECT_EQ(t.ReadFile("TEST.NET"), Lines(lines));
}

TEST(NetworkMaster, NoChannelFilesGoesBackToSystemFeature) {
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("TEST.NET", "kept as it was");
    const std::string toMistake = Open("TEST").substr(0, 8) + "NEW\r" +
                                  Keys(With(kNewRecordEntries, {{41, "80\r"}}), 41) + "x" +
                                  Keys({{1, "9\r"}}, 32) + "{ESC}";
    s.Run(toMistake);
    EXPECT_TRUE(
        s.Seen(24, 1, "MISTAKE -  There are no Channel Files - run VTCHAN3 first - press <ESC> "));
    ExpectAtSystemFeature(s, "80");
    EXPECT_FALSE(s.HasFile("NEW.NET"));
    // System Feature without bit 7: the values as typed are saved, channel 1 included.
    s.Run(toMistake + "00\r" + "x" + Keys({}, 32) + "x");
    EXPECT_TRUE(AtMainMenu(s)) << s.Dump();
    EXPECT_EQ(s.ReadFile("NEW.NET"), Lines(NewRecordLines({{42, 9}})));
    EXPECT_EQ(s.ReadFile("TEST.NET"), "kept as it was");
}

TEST(NetworkMaster, EmptyOrBinaryChannelFile) {
    // An empty file cannot give its first line: the general error handler, nothing saved.
    Scenario s(apps::PortprogProfile());
    s.WriteConfig();
    s.WriteFile("EMPTY.CLN", "");
    s.Run(ToMasterStep() + "EMPTY\r" + "{ESC}");
    EXPECT_TRUE(s.Seen(24, 1, "MISTAKE -  An error No 62/4 - press <ESC> ")) << s.Dump();
    EXPECT_TRUE(AtMainMenu(s));
    EXPECT_FALSE(s.HasFile("TEST.NET"));

    // Binary bytes: a NUL and other non-digits count as 0, the line ends at its CR.
    Scenario t(apps::PortprogProfile());
    t.WriteConfig();
    t.WriteFile("BIN.CLN", std::string("\x00\xff"
                                       "f\x1b"
                                       "a",
                                       5) +
                               "\r" + std::string(300, '\xee'));
    t.Run(ToMasterStep() + "BIN\r" + "x");
    EXPECT_TRUE(AtMainMenu(t)) << t.Dump();
    std::map<int, int> lines = NewRecordLines({{41, 0x80}, {52, 500}});
    lines[44] = 0x4000 + 12;  // channel 3 under the byte FF
    lines[45] = 15 * 1024;    // "f"
    lines[47] = 10 * 1024;    // "a"
    EXPECT_EQ(t.ReadFile("TEST.NET"), Lines(lines));
}

}  // namespace
}  // namespace vtr::test
