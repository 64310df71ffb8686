/*
 * Checks the rules that stand between what an operator types or a file holds and what the network
 * record keeps. Limits are computed for a record as it stands, field texts are cut or padded to
 * their width, channel entries become words, and master channel digits are merged into channel
 * words. Each test builds its own records, and the odd cases use numbers that a damaged file could
 * bring in.
 */
#include "network/net-limits.h"

#include <gtest/gtest.h>

#include "network/net-channels.h"
#include "network/net-fields.h"
#include "network/net-master.h"
#include "platform/errors.h"

namespace vtr::network {
namespace {

TEST(NetworkLimits, TableAndDynamicRules) {
    struct Case {
        int n;
        std::map<int, int> values;  // over a new record
        Limits limits;
    };
    // Area length (11) bounds home area (16) and zone length (10) bounds home zone (19). Cases
    // that set both lengths to different numbers would show a mix-up: for value 16, length 4 gives
    // 2^4 - 1 = 15 whatever value 10 holds.
    const Case cases[] = {
        {1, {}, {0, 0x3FFF}},
        {8, {}, {0, 0x3FFF}},
        {9, {}, {0, 1}},
        {10, {{9, 1}}, {0, 9}},
        {10, {{9, 0}}, {0, 4}},
        {10, {{9, 2}}, {0, 4}},  // only 1 is national
        {11, {{9, 1}}, {0, 9}},
        {11, {}, {0, 4}},
        {12, {{9, 1}}, {0, 3}},
        {12, {}, {0, 127}},
        {13, {}, {1, 1023}},
        {14, {{13, 200}}, {200, 1023}},
        {14, {{13, 1}}, {1, 1023}},
        {16, {{11, 0}}, {0, 0}},
        {16, {{11, 1}}, {0, 1}},
        {16, {{11, 4}, {10, 9}}, {0, 15}},
        {16, {{11, 9}}, {0, 511}},
        {19, {{10, 2}, {11, 9}}, {0, 3}},
        {19, {{10, 9}}, {0, 511}},
        {18, {}, {0, 0x7FFF}},
        {24, {}, {1, 255}},
        {27, {}, {0, 2}},
        {31, {}, {1, 5}},
        {33, {}, {10, 101}},
        {34, {}, {1, 255}},
        {35, {}, {10, 60}},
        {36, {}, {3, 10}},
        {37, {}, {2, 255}},
        {38, {}, {5, 60}},
        {39, {}, {15, 120}},
        {41, {}, {0, 255}},
    };
    for (const Case& c : cases) {
        NetworkRecord r = NetworkRecord::New();
        // Values not listed stay as in a new record, so value 9 is 0 and the regional limits apply
        // unless a case sets it to 1.
        for (const auto& [n, v] : c.values) r.Value(n) = v;
        EXPECT_EQ(ValueLimits(r, c.n), c.limits) << "value " << c.n;
    }
    // A bit length out of 0-9 (from a damaged file) cannot index past the masks.
    NetworkRecord r = NetworkRecord::New();
    r.Value(11) = 40;
    r.Value(10) = -3;
    // Length 40 is clamped to 9, mask 511; length -3 is clamped to 0, mask 0.
    EXPECT_EQ(ValueLimits(r, 16), (Limits{0, 511}));
    EXPECT_EQ(ValueLimits(r, 19), (Limits{0, 0}));
}

TEST(NetworkFields, ValueTextsExactlyTheWidth) {
    struct Case {
        int n, value;
        std::string text;
    };
    // Text longer than the field loses its left end: 0x1FF in the two-digit value 12 shows as FF.
    // A decimal keeps its sign and is filled with blanks, so -5 in width 4 gets two.
    for (const Case& c :
         {Case{1, 0x3FFF, "3FFF"}, Case{1, 0x1A, "001A"}, Case{12, 3, "03"}, Case{16, 0x1FF, "1FF"},
          Case{41, 0x80, "80"}, Case{13, 7, "   7"}, Case{13, 1023, "1023"}, Case{35, 30, "30"},
          Case{9, 1, "1"}, Case{12, 0x1FF, "FF"}, Case{13, -5, "  -5"}}) {
        EXPECT_EQ(FieldText(c.value, Field(c.n)), c.text) << "value " << c.n;
    }
}

TEST(NetworkChannels, EntriesToChannelWords) {
    struct Case {
        std::string entry;
        std::optional<int> word;
    };
    // A leading T adds the time-shared flag 0x4000 to the number, so T12 is 0x4000 + 0x0C =
    // 0x400C. The number must fit bits 0-9, which is why 1023 passes and 1024 does not.
    for (const Case& c :
         {Case{"12", 12}, Case{"T12", 0x400C}, Case{"0", 0}, Case{"T0", 0x4000}, Case{"1023", 1023},
          Case{"01023", 1023}, Case{"T1023", 0x43FF}, Case{"T", std::nullopt},
          Case{"12A", std::nullopt}, Case{"1024", std::nullopt}, Case{"T1024", std::nullopt},
          Case{"TT1", std::nullopt}, Case{" 12", std::nullopt}, Case{"-1", std::nullopt},
          Case{"1T", std::nullopt}}) {
        EXPECT_EQ(ChannelWord(c.entry), c.word) << c.entry;
    }
}

TEST(MasterChannels, AttributeRule) {
    NetworkRecord r = NetworkRecord::New();
    for (int k = 1; k <= 32; ++k) r.Channel(k) = 0x4000 | 0x3C00 | k;  // flag, attribute 15, k
    r.Channel(5) = -32768 + 7;  // bit 15 set, as a damaged file may hold it
    ApplyMasterAttributes(r, "0123456789");
    EXPECT_EQ(r.Channel(1), 0x7C01);
    for (int k = 2; k <= 10; ++k) {
        if (k == 5) continue;
        // Word k takes character k - 2 counted from 0, so word 2 gets digit 0 and word 10 gets
        // digit 8; the tenth character, 9, is not used. The old attribute 15 must be gone, the
        // flag and the number kept.
        EXPECT_EQ(r.Channel(k), 0x4000 | ((k - 2) << 10) | k) << k;
    }
    // Word 5 takes the fourth character, 3: bit 15 and number 7 stay, and 3 << 10 = 3072 is added,
    // giving -29689.
    EXPECT_EQ(r.Channel(5), -32768 + (3 << 10) + 7);
    // Words 1 and 11-32 lie outside the nine that are replaced and keep attribute 15.
    EXPECT_EQ(r.Channel(11), 0x7C0B);
    EXPECT_EQ(r.Channel(32), 0x7C20);

    // Lower-case digits count; anything else and missing characters give 0.
    NetworkRecord s = NetworkRecord::New();
    ApplyMasterAttributes(s, "aFg.");
    EXPECT_EQ(s.Channel(2), 10 << 10);
    EXPECT_EQ(s.Channel(3), 15 << 10);
    EXPECT_EQ(s.Channel(4), 0);
    EXPECT_EQ(s.Channel(10), 0);
}

TEST(MasterChannels, FirstLine) {
    EXPECT_EQ(MasterFirstLine("0123\r\n4567"), "0123");
    EXPECT_EQ(MasterFirstLine("0123\n4567"), "0123");
    EXPECT_EQ(MasterFirstLine("012345678"), "012345678");
    // A line end at the very start is an empty first line, not an error, unlike a file with no
    // contents.
    EXPECT_EQ(MasterFirstLine("\r\n123"), "");
    // The explicit length 2 is needed, as a plain literal would end at the NUL; the NUL itself
    // must be kept as part of the line.
    EXPECT_EQ(MasterFirstLine(std::string("\0\x01", 2)), std::string("\0\x01", 2));
    // The second literal is split because a hexadecimal escape takes in every hex digit that
    // follows, so 123 would otherwise become part of the character code.
    for (std::string_view empty : {std::string_view(""), std::string_view("\x1a"
                                                                          "123")}) {
        try {
            MasterFirstLine(empty);
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), kInputPastEnd);
        }
    }
}

}  // namespace
}  // namespace vtr::network
