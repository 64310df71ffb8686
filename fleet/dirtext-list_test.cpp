/*
 * Checks the payload and file forms of the directory text: fixed offsets in the 128 bytes, a round
 * trip through the file, an overlong line and a file one line short.
 */
#include "fleet/dirtext-list.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::fleet {
namespace {

TEST(DirectoryTextFrame, ExactlyOneHundredTwentyEightBytes) {
    DirectoryText t = DirectoryText::New();
    t.Entry(3) = RightAlign4("AB");
    std::string p = DirectoryTextPayload(t);
    ASSERT_EQ(p.size(), 128u);
    EXPECT_EQ(static_cast<unsigned char>(p[0]), 180);
    EXPECT_EQ(p.substr(1, 12), "DR01DR02  AB");
    // Name 20 starts after the mark and 19 names of four characters: 1 + 19 * 4 = 77.
    EXPECT_EQ(p.substr(77, 4), "DR20");
    EXPECT_EQ(p.substr(81), std::string(47, '\xff'));
}

TEST(DirectoryTextFile, NewFileAndRealignedReading) {
    std::string text = FormatDirectoryFile(DirectoryText::New());
    EXPECT_EQ(text.substr(0, 12), "DR01\r\nDR02\r\n");
    EXPECT_EQ(text.size(), 20u * 6);
    EXPECT_EQ(ParseDirectoryFile(text), DirectoryText::New());

    DirectoryText t = DirectoryText::New();
    t.Entry(1) = "  AB";  // the reader skips the leading blanks, the alignment puts them back
    t.Entry(2) = "   Z";
    EXPECT_EQ(ParseDirectoryFile(FormatDirectoryFile(t)), t);
    std::string longLine = text;
    // Four characters become six, and reading keeps the last four.
    longLine.replace(0, 4, "ABCDEF");
    EXPECT_EQ(ParseDirectoryFile(longLine).Entry(1), "CDEF");

    try {
        // Nineteen lines of six bytes, one line fewer than needed.
        ParseDirectoryFile(text.substr(0, 19 * 6));
        ADD_FAILURE() << "a short file was read";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kInputPastEnd);
    }
}

}  // namespace
}  // namespace vtr::fleet
