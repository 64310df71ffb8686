// The directory text and quickdial files read back with every entry in its place, whatever
// characters the entries hold: a comma or a double quote typed into a directory name, a line
// break or a comma in a number read from a radio. (Written as they stood, such an entry split
// or swallowed lines: every later entry moved one place and the last was lost.)
#include <gtest/gtest.h>

#include "fleet/dirtext-list.h"
#include "fleet/quickdial-list.h"
#include "tests/scenario/list_bench.h"

namespace vtr::test {
namespace {

TEST(ListFileItems, DirectoryNamesWithCommaAndQuoteKeepTheirPlaces) {
    RadioBench b;
    // Names 1-3 typed: "A,B", a quote first, a quote inside; saved; the file opened again.
    b.s.Run("EDT1\rEA,B\r\"Q\rX\"Y\r{ESC}{ESC}{ESC}{ESC}S{ESC}EDT1\r");
    const fleet::DirectoryText back = fleet::ParseDirectoryFile(b.s.ReadFile("DT1.DRT"));
    EXPECT_EQ(back.Entry(1), " A,B");
    EXPECT_EQ(back.Entry(2), "  'Q");  // a quote cannot stand first in an item: an apostrophe
    EXPECT_EQ(back.Entry(3), " X\"Y");
    EXPECT_EQ(back.Entry(4), "DR04");
    EXPECT_EQ(back.Entry(20), "DR20");
    EXPECT_EQ(b.s.Text(6, 24, 6), "[ A,B]") << b.s.Dump();
    EXPECT_EQ(b.s.Text(15, 61, 6), "[DR20]");
    // Names that need no quotes are written as before.
    EXPECT_EQ(b.s.ReadFile("DT1.DRT").substr(0, 22), "\" A,B\"\r\n\"  'Q\"\r\n X\"Y\r\n");
}

TEST(ListFileItems, QuickdialNumbersFromTheRadioKeepTheirPlaces) {
    RadioBench b;
    b.radio.State().quickdial[4] = "12,34";
    b.radio.State().quickdial[5] = "5\n6";
    b.radio.State().quickdial[6] = "789";
    b.s.Run("QQD\rUS");
    const fleet::QuickdialList back = fleet::ParseQuickdialFile(b.s.ReadFile("QD.QDL"));
    EXPECT_EQ(back.Entry(5), "12,34");
    EXPECT_EQ(back.Entry(6), "5 6");  // a line feed cannot stand in an item: a blank
    EXPECT_EQ(back.Entry(7), "789");
    EXPECT_EQ(back.Entry(99), "");
    EXPECT_EQ(b.s.ReadFile("QD.QDL").substr(0, 24), "001 \r\n002 \r\n003 \r\n004 \r\n");
    EXPECT_NE(b.s.ReadFile("QD.QDL").find("\r\n\"005 12,34\"\r\n006 5 6\r\n007 789\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vtr::test
