// The list commands of the simulated radio: what it refuses, what it keeps, what it answers.
#include <gtest/gtest.h>

#include "radio/radio.h"

namespace vtr::radio {
namespace {

// The braces build three characters, STX, the status and ETX, which is the whole of a status
// reply.
std::string Status(char c) {
    return std::string{'\x02', c, '\x03'};
}

// Answer is called directly, so framing, delays and the reply faults play no part. The text for no
// reply lacks STX and therefore can't equal a real one.
std::string Ask(Radio& r, char letter, const std::string& payload) {
    return r.Answer(Frame{letter, payload}).value_or("(silent)");
}

TEST(RadioLists, RefusesMalformedPayloadsAndKeepsItsLists) {
    Radio r(Kind::kPortable);
    RadioState before = r.State();
    struct Case {
        char letter;
        std::string payload;
        char status;
    };
    // A well-formed directory payload of 1 + 80 + 47 = 128 bytes; the two X cases below each spoil
    // one thing, the length or the mark.
    const std::string x = "\xb4" + std::string(80, 'A') + std::string(47, '\xff');
    // Length is checked before content, so W and S give "2" only at full length. For V, 0x80 and
    // 0xE4 mean entries 0 and 100, both out of range. The first U is one character short; the
    // second claims 0x95 - 128 = 21 characters, one over the limit.
    for (const Case& c :
         {Case{'W', std::string(27, '0'), '1'}, Case{'W', std::string(27, '0') + "G", '2'},
          Case{'S', std::string(91, '0'), '1'}, Case{'S', std::string(91, '0') + "x", '2'},
          Case{'V', "\x80", '1'}, Case{'V', "\xe4", '1'}, Case{'V', "", '1'},
          Case{'U', "\x81\x85" + std::string(20, ' '), '1'},
          Case{'U', "\x81\x95" + std::string(21, ' '), '1'}, Case{'X', x.substr(0, 127), '1'},
          Case{'X', "\xb5" + x.substr(1), '1'}}) {
        EXPECT_EQ(Ask(r, c.letter, c.payload), Status(c.status)) << c.letter << c.payload.size();
    }
    EXPECT_EQ(r.State().altNetworks, before.altNetworks);
    EXPECT_EQ(r.State().openChannels, before.openChannels);
    EXPECT_EQ(r.State().quickdial, before.quickdial);
    EXPECT_EQ(r.State().directoryText, before.directoryText);
}

TEST(RadioLists, WhatWasWrittenIsReadBackAndSurvivesTheStateFile) {
    Radio r(Kind::kPortable);
    int changes = 0;
    // Counts the writes: the handlers that store something report a change, L and V do not.
    r.onChange = [&](const RadioState&) { ++changes; };
    const std::string table =
        "8253"
        "7F44"
        "7F44"
        "7F44"
        "7F44"
        "7F44"
        "5AA5";
    EXPECT_EQ(Ask(r, 'W', table), Status('7'));
    // The literals are split because "\x027" would be read as one hex escape.
    EXPECT_EQ(Ask(r, 'L', ""),
              "\x02"
              "7" +
                  table + "\x03");
    // 0x8C is entry 12 and 0x85 is length 5; 16 spaces and 5 characters fill the field of 21. Byte
    // 11 stands for the star.
    EXPECT_EQ(Ask(r, 'U',
                  "\x8c\x85" + std::string(16, ' ') +
                      "12\x0b"
                      "34"),
              Status('7'));
    EXPECT_EQ(Ask(r, 'V', "\x8c"),
              "\x02\x85"
              "12;34\x03");
    // Entry 13 was never written, so its length byte is 128 + 0 and no text follows.
    EXPECT_EQ(Ask(r, 'V', "\x8d"), "\x02\x80\x03");
    std::string names = "  AB";
    // Padding to two digits keeps each name at 4 characters, 80 in all.
    for (int n = 2; n <= 20; ++n)
        names += "NM" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    EXPECT_EQ(Ask(r, 'X', "\xb4" + names + std::string(47, '\xff')), Status('7'));
    EXPECT_EQ(Ask(r, 'S', "00" + std::string(90, '1')), Status('7'));
    // W, U, X and S, once each.
    EXPECT_EQ(changes, 4);
    // Entry 12 sits at index 11, and the state holds a real star, neither byte 11 nor ";".
    EXPECT_EQ(r.State().quickdial[11], "12*34");
    EXPECT_EQ(r.State().directoryText[0], "  AB");

    RadioState back = ParseState(FormatState(r.State()));
    EXPECT_EQ(back.altNetworks, table);
    EXPECT_EQ(back.openChannels, r.State().openChannels);
    EXPECT_EQ(back.quickdial, r.State().quickdial);
    EXPECT_EQ(back.directoryText, r.State().directoryText);
    // Loading a state refuses a table that is too short and an entry number out of range, rather
    // than keeping them.
    EXPECT_THROW(ParseState("alt_networks = \"12\"\n"), std::runtime_error);
    EXPECT_THROW(ParseState("quickdial.100 = \"1\"\n"), std::runtime_error);
}

TEST(RadioLists, EachKindAnswersItsOwnLetters) {
    Radio mobile(Kind::kMobile);
    Radio portable(Kind::kPortable);
    const std::string zeros(28, '0');
    EXPECT_EQ(Ask(mobile, 'K', zeros), Status('7'));
    EXPECT_EQ(Ask(mobile, 'W', zeros), Status('0'));
    EXPECT_EQ(Ask(portable, 'K', zeros), Status('0'));
    EXPECT_EQ(Ask(mobile, 'L', ""),
              "\x02"
              "7" +
                  zeros + "\x03");
    // An empty payload would earn "1" from these handlers; "0" shows that the kind is checked
    // before any handler runs.
    for (char c : std::string("SVUX")) EXPECT_EQ(Ask(mobile, c, ""), Status('0')) << c;
}

}  // namespace
}  // namespace vtr::radio
