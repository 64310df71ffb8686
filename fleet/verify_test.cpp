#include "fleet/verify.h"

#include <gtest/gtest.h>

#include "fleet/payloads.h"
#include "tests/scenario/fleet-builder.h"

namespace vtr::fleet {
namespace {

// A block with every field told apart: category 3 with number 1 PSTN, data at 1200 and auto
// ACKB; mobprog's tail when serial is given.
std::string Block(bool withSerial) {
    const FleetRecord f = test::FleetBuilder()
                              .Ident(5, 1234)
                              .Set(fv::kData, 1)
                              .Set(fv::kAux, 160)
                              .Set(fv::kCategory, 3)
                              .Groups(8001)
                              .EveryDirectoryEntry()
                              .Bounds(10, 20, 30, 40, 50, 60)
                              .Pstn(1, "01234567")
                              .On({fv::kAutoAckb});
    std::optional<SerialTail> tail;
    if (withSerial) tail = SerialTail{0x2A, "654321"};
    return FleetBlock(f, network::NetworkRecord::New(), "TEST", tail);
}

// The reply to A of a radio that kept `kept`: start character, version, the block, end.
std::string Image(const std::string& kept) {
    return "\x02"
           "0112" +
           kept + "\x03";
}

// The payload with digit d (from 1) replaced by c.
std::string With(std::string payload, size_t d, char c) {
    payload.replace(d - 1, 1, 1, c);
    return payload;
}

TEST(ReadBack, EqualBlocksAndWhatPortprogDoesNotCompare) {
    const std::string p = Block(false), m = Block(true);
    EXPECT_EQ(CompareReadBack(p, Image(p), false).outcome, VerifyOutcome::kEqual);
    EXPECT_EQ(CompareReadBack(m, Image(m), true).outcome, VerifyOutcome::kEqual);
    // A portable may keep its own check byte and serial where portprog sends placeholders.
    std::string own = p;
    own.replace(244, 2, "5C");
    own.replace(248, 6, "123456");
    EXPECT_EQ(CompareReadBack(p, Image(own), false).outcome, VerifyOutcome::kEqual);
    // mobprog compares them.
    VerifyResult check = CompareReadBack(m, Image(With(m, 246, '0')), true);
    EXPECT_EQ(check.outcome, VerifyOutcome::kDiffers);
    EXPECT_EQ(check.field, "Serial check byte");
    EXPECT_EQ(check.sent, "2A");
    EXPECT_EQ(check.kept, "20");
    VerifyResult serial = CompareReadBack(m, Image(With(m, 254, '9')), true);
    EXPECT_EQ(serial.field, "Serial No");
    EXPECT_EQ(serial.sent, "654321");
    EXPECT_EQ(serial.kept, "654329");
}

TEST(ReadBack, FirstDifferingFieldByItsLabel) {
    const std::string p = Block(false);
    ASSERT_EQ(p.substr(242, 2), "83");  // category 3, number 1 PSTN
    ASSERT_EQ(p.substr(246, 2), "60");  // data at 1200, auto ACKB
    struct Case {
        size_t digit;
        char now;
        std::string field, sent, kept;
    };
    const Case cases[] = {
        {1, '1', "Prefix", "05", "15"},
        {6, '3', "Individual-ID", "04D2", "04D3"},
        {7, 'F', "Aux-Ident", "00A0", "F0A0"},
        {11, '0', "Group 1", "1F41", "0F41"},
        {18, '0', "Group 2", "1F42", "1F40"},
        {26, '0', "Group 4", "1F44", "1F40"},
        {28, '0', "Directory 1 prefix", "01", "00"},
        {29, '1', "Directory 1 ident", "03E9", "13E9"},
        {146, '0', "Directory 20 ident", "03FC", "03F0"},
        {150, '0', "min 1", "000A", "0000"},
        {170, '0', "GBI", "003C", "0030"},
        {166, '1', "IBI", "0032", "0031"},
        {171, '1', "Tel 1", "01234567FFFFFF", "11234567FFFFFF"},
        {226, '0', "Tel 4", "FFFFFFFFFFFFFF", "FFFFFFFFFFFFF0"},
        {227, '0', "Network name", "5445535420202020", "0445535420202020"},
        {244, '1', "Cntrl-Cat", "83", "81"},
        {243, '0', "PSTN/PABX 1", "83", "03"},
        {243, 'C', "PSTN/PABX 2", "83", "C3"},
        {247, '4', "Aut ACKB", "60", "40"},
        {247, 'E', "Data", "60", "E0"},
        {247, '6', "Data", "60", "60"},  // unchanged digit: not a difference
        {248, '4', "FOACSU", "60", "64"},
        {248, '1', "SDM2", "60", "61"},
    };
    for (const Case& c : cases) {
        VerifyResult r = CompareReadBack(p, Image(With(p, c.digit, c.now)), false);
        if (p[c.digit - 1] == c.now) {
            EXPECT_EQ(r.outcome, VerifyOutcome::kEqual) << c.digit;
            continue;
        }
        EXPECT_EQ(r.outcome, VerifyOutcome::kDiffers) << c.digit;
        EXPECT_EQ(r.field, c.field) << c.digit;
        EXPECT_EQ(r.sent, c.sent) << c.digit;
        EXPECT_EQ(r.kept, c.kept) << c.digit;
        EXPECT_EQ(ReadBackDiffersText(r), "Read-back differs - " + c.field);
    }
    // Two fields differ: the first one is named.
    VerifyResult two = CompareReadBack(p, Image(With(With(p, 200, '0'), 20, '0')), false);
    EXPECT_EQ(two.field, "Group 3");
}

TEST(ReadBack, NoReplyShortAndUnformattedImages) {
    const std::string p = Block(true);
    EXPECT_EQ(CompareReadBack(p, "", true).outcome, VerifyOutcome::kNoReply);
    // An unformatted radio answers 5 characters: nothing of the block came back.
    VerifyResult empty = CompareReadBack(p,
                                         "\x02"
                                         "FFF\x03",
                                         true);
    EXPECT_EQ(empty.outcome, VerifyOutcome::kDiffers);
    EXPECT_EQ(empty.field, "Prefix");
    EXPECT_EQ(empty.kept, "");
    // A reply that stops inside group 2 (no end character).
    VerifyResult cut = CompareReadBack(p,
                                       ("\x02"
                                        "0112") +
                                           p.substr(0, 16),
                                       true);
    EXPECT_EQ(cut.field, "Group 2");
    EXPECT_EQ(cut.sent, "1F42");
    EXPECT_EQ(cut.kept, "1F");
    EXPECT_EQ(cut.image.size(), 21u);
}

}  // namespace
}  // namespace vtr::fleet
