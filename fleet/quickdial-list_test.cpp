/*
 * Pins down the quickdial byte layouts and the list file's reading rules. The frame tests compare
 * payloads byte for byte and feed in damaged replies. The file tests format a list, alter its text
 * and parse it again, so they rest on both directions of the conversion.
 */
#include "fleet/quickdial-list.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::fleet {
namespace {

TEST(QuickdialFrames, WriteCarriesCountsBlanksAndStarAsByte11) {
    std::string p = QuickdialWritePayload(7, "12*34");
    // 0x87 is 128 + 7 and 0x85 is 128 + 5; five characters leave 16 blanks of the 21. The literal
    // is split after \x0b because a hex escape would take the digits 3 and 4 into itself.
    EXPECT_EQ(p, std::string("\x87\x85") + std::string(16, ' ') +
                     "12\x0b"
                     "34");
    EXPECT_EQ(QuickdialWritePayload(99, ""), std::string("\xe3\x80") + std::string(21, ' '));
    std::string full(20, '9');
    // A full entry of 20 has the count 0x94, which is 148, and one leading blank.
    EXPECT_EQ(QuickdialWritePayload(1, full), std::string("\x81\x94 ") + full);
    EXPECT_EQ(QuickdialReadPayload(42), "\xaa");
}

TEST(QuickdialFrames, ReplyTextTurnsSemicolonsIntoStars) {
    EXPECT_EQ(QuickdialReplyText("\x02\x83"
                                 "0;1\x03"),
              "0*1");
    EXPECT_EQ(QuickdialReplyText("\x02\x80\x03"), "");
    // A reply cut short gives what arrived; a count beyond 20 or below 128 stays in bounds.
    EXPECT_EQ(QuickdialReplyText("\x02\x85"
                                 "12"),
              "12");
    // 0xFF claims 127 characters and 30 are there, so the limit of 20 decides.
    EXPECT_EQ(QuickdialReplyText(std::string("\x02\xff") + std::string(30, '5')),
              std::string(20, '5'));
    // 0x10 less 128 is -112, which counts as no text even though digits follow.
    EXPECT_EQ(QuickdialReplyText("\x02\x10"
                                 "123\x03"),
              "");
    EXPECT_EQ(QuickdialReplyText("\x02"), "");
}

TEST(QuickdialFile, NewListAndRoundTrip) {
    QuickdialList empty;
    std::string text = FormatQuickdialFile(empty);
    std::string expected;
    for (int n = 1; n <= 99; ++n) {
        // Six characters and the terminating null need 7 of the 8 bytes.
        char line[8];
        std::snprintf(line, sizeof line, "%03d \r\n", n);
        expected += line;
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(ParseQuickdialFile(text), empty);

    // Covers the first and last entries and the greatest length. The lone "0" is kept as a number
    // by the file, although typing it in the editor clears an entry.
    QuickdialList l;
    l.Entry(1) = "12*34";
    l.Entry(50) = std::string(20, '*');
    l.Entry(99) = "0";
    EXPECT_NE(FormatQuickdialFile(l).find("050 ********************\r\n"), std::string::npos);
    EXPECT_EQ(ParseQuickdialFile(FormatQuickdialFile(l)), l);
}

TEST(QuickdialFile, ReadingRuleAndShortFile) {
    QuickdialList l;
    std::string text = FormatQuickdialFile(l);
    // Line 2 too long (25 characters), line 3 of one item in quotes, line 4 with the number
    // alone; a bare line feed also ends a line.
    text.replace(text.find("002 "), 4, "002 " + std::string(21, '1'));
    text.replace(text.find("003 "), 4, "\"003 5,6\"");
    text.replace(text.find("004 \r\n"), 6, "004\n");
    // A comma ends the item of its line, and an unclosed quote its line: line 6 stays line 6.
    text.replace(text.find("005 "), 4, "005 12,34");
    text.replace(text.find("006 "), 4, "006 56");
    text.replace(text.find("007 "), 4, "\"007 8");
    text.replace(text.find("008 "), 4, "008 9");
    QuickdialList r = ParseQuickdialFile(text);
    EXPECT_EQ(r.Entry(2), "");
    EXPECT_EQ(r.Entry(3), "5,6");
    EXPECT_EQ(r.Entry(4), "");
    EXPECT_EQ(r.Entry(5), "12");
    EXPECT_EQ(r.Entry(6), "56");
    EXPECT_EQ(r.Entry(7), "8");
    EXPECT_EQ(r.Entry(8), "9");
    EXPECT_EQ(r.Entry(99), "");

    // Cutting at the number of the last line leaves 98 complete lines, one fewer than the parser
    // needs.
    std::string shortText = text.substr(0, text.find("099"));
    try {
        ParseQuickdialFile(shortText);
        ADD_FAILURE() << "a short file was read";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kInputPastEnd);
    }
}

}  // namespace
}  // namespace vtr::fleet
