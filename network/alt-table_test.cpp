/*
 * Checks the table's conversions and limits without a screen or a radio. One mixed table, with a
 * national network and five regional ones, goes through both the radio form and the file form and
 * must come back equal. The other cases cover the all-zero table, incomplete tables, damaged input
 * and the way the national flag moves the maxima.
 */
#include "network/alt-table.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::network {
namespace {

// Network 2 national with NET/OPID 2, LZ 5, LA 3; networks 3 to 7 regional, 7F, 4, 4.
AltTable MixedTable() {
    AltTable t;
    t.Entry(AltTable::EntryOf(2, 1)) = 1;
    t.Entry(AltTable::EntryOf(2, 2)) = 5;
    t.Entry(AltTable::EntryOf(2, 3)) = 3;
    t.Entry(AltTable::EntryOf(2, 4)) = 2;
    // The flags of these networks stay 0 from the zero-filled array, and the values are the
    // regional maxima.
    for (int n = 3; n <= 7; ++n) {
        t.Entry(AltTable::EntryOf(n, 2)) = 4;
        t.Entry(AltTable::EntryOf(n, 3)) = 4;
        t.Entry(AltTable::EntryOf(n, 4)) = 0x7F;
    }
    return t;
}

TEST(AltRadioForm, WrittenWithMarkerAndReadBack) {
    AltTable t = MixedTable();
    std::string payload = AltWritePayload(t, 0x5AA5);
    EXPECT_EQ(payload,
              "8253"
              "7F44"
              "7F44"
              "7F44"
              "7F44"
              "7F44"
              "5AA5");
    // The six networks take 24 characters, so the marker starts at index 24; this value shows that
    // its leading zero is kept.
    EXPECT_EQ(AltWritePayload(t, 0x0123).substr(24), "0123");

    // The reply: a start character, a second character, then the 24 characters of the form.
    std::string reply = std::string(
                            "\x02"
                            "7") +
                        payload.substr(0, 24) + "\x03";
    EXPECT_EQ(ParseAltReply(reply), t);
}

TEST(AltRadioForm, EmptyTableIsTheDeleteForm) {
    EXPECT_EQ(AltWritePayload(AltTable{}, 0x5AA5), std::string(28, '0'));
    EXPECT_FALSE(AltMissingNetOpid(AltTable{}));
}

TEST(AltRadioForm, UnfilledNetOpidIsRefused) {
    // Networks 3 to 7 still have NET/OPID 0, so filling network 2 alone is not enough.
    AltTable one;
    one.Entry(AltTable::EntryOf(2, 4)) = 5;
    EXPECT_TRUE(AltMissingNetOpid(one));
    AltTable flagOnly;
    // The flag alone makes the table differ from all zeros, so the missing NET/OPIDs count.
    flagOnly.Entry(AltTable::EntryOf(7, 1)) = 1;
    EXPECT_TRUE(AltMissingNetOpid(flagOnly));
    EXPECT_FALSE(AltMissingNetOpid(MixedTable()));
}

TEST(AltRadioForm, DamagedOrShortRepliesReadMissingCharactersAsZero) {
    // Lower-case digits count; "G" and "?" do not; the reply stops inside network 3.
    AltTable t = ParseAltReply(std::string("\x02"
                                           "7") +
                               "8f5?" + "G1");
    // "8f" is 0x8F: bit 7 gives the flag and the lower seven bits give 0x0F.
    EXPECT_EQ(t.Field(2, 1), 1);
    EXPECT_EQ(t.Field(2, 4), 0x0F);
    EXPECT_EQ(t.Field(2, 2), 5);
    EXPECT_EQ(t.Field(2, 3), 0);
    EXPECT_EQ(t.Field(3, 4), 1);  // "G" counted 0, "1" the low digit
    EXPECT_EQ(t.Field(3, 1), 0);
    for (int n = 4; n <= 7; ++n)
        for (int f = 1; f <= 4; ++f) EXPECT_EQ(t.Field(n, f), 0);
    EXPECT_EQ(ParseAltReply(""), AltTable{});
}

TEST(AltTableLimits, NationalFlagSetsTheMaxima) {
    AltTable t;
    int lz = AltTable::EntryOf(4, 2), la = AltTable::EntryOf(4, 3), net = AltTable::EntryOf(4, 4);
    EXPECT_EQ(AltEntryMaximum(t, AltTable::EntryOf(4, 1)), 1);
    EXPECT_EQ(AltEntryMaximum(t, lz), 4);
    EXPECT_EQ(AltEntryMaximum(t, la), 4);
    EXPECT_EQ(AltEntryMaximum(t, net), 127);
    t.Entry(AltTable::EntryOf(4, 1)) = 1;
    EXPECT_EQ(AltEntryMaximum(t, lz), 9);
    EXPECT_EQ(AltEntryMaximum(t, la), 9);
    EXPECT_EQ(AltEntryMaximum(t, net), 3);
    // Network 5's own flag is still 0, so setting the one of network 4 must not raise its maximum.
    EXPECT_EQ(AltEntryMaximum(t, AltTable::EntryOf(5, 2)), 4);  // another network's flag
    // The layout puts network 2 on row 8 and network 7 on row 13, fields at 23/33/43/53.
    EXPECT_EQ(AltLayout()[1].row, 8);
    EXPECT_EQ(AltLayout()[24].row, 13);
    EXPECT_EQ(AltLayout()[24].column, 53);
    EXPECT_EQ(AltLayout()[24].kind, AltKind::kHex);
}

TEST(AltFile, BothWays) {
    AltTable t = MixedTable();
    std::string text = FormatAltFile(t);
    EXPECT_EQ(text.substr(0, 20), " 1 \r\n 5 \r\n 3 \r\n 2 \r\n");
    // Network 2 takes four lines of 5 characters. Each other network has three such lines and "
    // 127 \r\n" with 7, which makes 130 in all.
    EXPECT_EQ(text.size(), 20 + 5 * (5 + 5 + 5 + 7));
    EXPECT_EQ(ParseAltFile(text), t);
    std::string zeros;
    for (int k = 0; k < 24; ++k) zeros += " 0 \r\n";
    EXPECT_EQ(FormatAltFile(AltTable{}), zeros);
}

TEST(AltFile, DamagedFilesRaiseTheirErrors) {
    std::string short23;
    for (int k = 0; k < 23; ++k) short23 += " 1 \r\n";
    struct Case {
        std::string text;
        int error;
    };
    // The 23-line text fails only when the last entry is read, and 70000 is a whole number but
    // does not fit 16 bits.
    for (const Case& c : {Case{"", kInputPastEnd}, Case{short23, kInputPastEnd},
                          Case{" 1 \r\n X \r\n", kTypeMismatch}, Case{" 1.5 \r\n", kTypeMismatch},
                          Case{" 70000 \r\n", kOverflow}}) {
        try {
            ParseAltFile(c.text);
            ADD_FAILURE() << "no error for " << c.text.substr(0, 12);
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

}  // namespace
}  // namespace vtr::network
