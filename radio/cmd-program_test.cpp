/*
 * Hands B and D frames straight to a simulated radio and compares the exact status replies, then
 * looks at what was stored, both in the state and through the replies to A and R. The helpers
 * build payloads of any length with a valid checksum, so a test can spoil one property at a time.
 * Both kinds of radio are covered because they differ in checksum start and in what happens to the
 * serial number.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "radio/radio.h"

namespace vtr::radio {
namespace {

// A payload of 254 hex digits followed by its checksum from `start`.
std::string Checked(const std::string& digits, int start) {
    // Adds the value of each digit pair to the start and keeps the low byte; start 0x55 with
    // "0102" gives the tail "58".
    int sum = start;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        sum += std::stoi(digits.substr(i, 2), nullptr, 16);
    char tail[4];
    std::snprintf(tail, sizeof tail, "%02X", sum & 0xFF);
    return digits + tail;
}

// Repeats "12" after the head and cuts to n, so an odd remainder ends in "1".
std::string Digits(size_t n, const std::string& head = "") {
    std::string d = head;
    while (d.size() < n) d += "12";
    return d.substr(0, n);
}

// Skips OnBytes and Reply, so only faults read by the handlers themselves can take effect.
std::string Status(Radio& radio, char letter, const std::string& payload) {
    std::optional<std::string> reply = radio.Answer(Frame{letter, payload});
    return reply ? *reply : "(silent)";
}

TEST(RadioProgram, ChecksTheFrameLikeARadio) {
    for (Kind kind : {Kind::kPortable, Kind::kMobile}) {
        Radio radio(kind);
        const int start = DefaultChecksumStart(kind);
        const int other =
            DefaultChecksumStart(kind == Kind::kPortable ? Kind::kMobile : Kind::kPortable);
        for (char letter : {'B', 'D'}) {
            // With the checksum this makes 254 characters, and the next case 258, where 256 are
            // required. Both checksums are right, so only the length is at fault.
            EXPECT_EQ(Status(radio, letter, Checked(Digits(252), start)),
                      "\x02"
                      "1\x03");
            EXPECT_EQ(Status(radio, letter, Checked(Digits(256), start)),
                      "\x02"
                      "1\x03");
            std::string bad = Checked(Digits(254), start);
            // The checksum no longer fits either; the answer "2" shows that the digits are checked
            // first.
            bad[7] = 'G';
            EXPECT_EQ(Status(radio, letter, bad),
                      "\x02"
                      "2\x03");
            // The checksum is right for these digits, so the refusal comes from the lower case
            // alone.
            std::string lower = Checked(Digits(254, "ab"), start);
            EXPECT_EQ(Status(radio, letter, lower),
                      "\x02"
                      "2\x03");
            // The two starting values differ by 0x55, so the sum can't match by chance.
            EXPECT_EQ(Status(radio, letter, Checked(Digits(254), other)),
                      "\x02"
                      "3\x03");
        }
        EXPECT_EQ(radio.State().block, DefaultState(kind).block);  // nothing written
        EXPECT_TRUE(radio.State().network.empty());
    }
}

TEST(RadioProgram, StoresTheBlocksAndReportsThem) {
    Radio mobile(Kind::kMobile);
    // Set beforehand so that the test can see B clear it.
    mobile.State().unformatted = true;
    int changes = 0;
    mobile.onChange = [&](const RadioState&) { ++changes; };
    // Prefix 5, ident 0x04D2 = 1234, and the serial text in the last 6 of 254 digits.
    const std::string block = Digits(248, "0504D2") + "000042";
    EXPECT_EQ(Status(mobile, 'B', Checked(block, 0xAA)),
              "\x02"
              "7\x03");
    EXPECT_EQ(Status(mobile, 'D', Checked(Digits(254, "0065"), 0xAA)),
              "\x02"
              "7\x03");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(mobile.State().unformatted);
    EXPECT_EQ(mobile.State().serial, "000042");
    // 254 digits make 127 bytes, and the second pair of "0065" is byte 1.
    ASSERT_EQ(mobile.State().network.size(), 127u);
    EXPECT_EQ(mobile.State().network[1], 0x65);
    // A reads back the version and the block as written, serial included.
    std::string image = *mobile.Answer(Frame{'A', ""});
    // Position 5 follows STX and the 4 version characters.
    EXPECT_EQ(image.substr(5, 254), block);

    Radio portable(Kind::kPortable);
    const std::string before = *portable.Answer(Frame{'R', ""});
    EXPECT_EQ(Status(portable, 'B', Checked(Digits(248, "0504D2") + "000000", 0x55)),
              "\x02"
              "7\x03");
    EXPECT_EQ(*portable.Answer(Frame{'R', ""}), before);  // its own serial number stays
    EXPECT_EQ(portable.Answer(Frame{'A', ""})->substr(5, 6), "0504D2");

    // The state file keeps the network download.
    RadioState again = ParseState(FormatState(mobile.State()));
    EXPECT_EQ(again.network, mobile.State().network);
    EXPECT_EQ(again.block, mobile.State().block);
}

// The fault radio accepts B and keeps one chosen digit changed; D is stored as sent.
TEST(RadioProgram, KeepsAChangedDigitWhenTold) {
    const std::string block = Digits(248, "0504D2") + "00004F";
    struct Case {
        Kind kind;
        size_t digit;
        std::string kept;  // the A image from position 6 on, where it differs from the block
    };
    // Digits count from 1, and the chosen one goes up by one: digit 6 turns 2 into 3, digit 5
    // turns D into E. Digit 254 needs a mobile, since a portable's image ends in "000000" whatever
    // was sent.
    const Case cases[] = {
        {Kind::kPortable, 1, "1504D2"},  // the prefix
        {Kind::kPortable, 6, "0504D3"},  // the ident
        {Kind::kMobile, 5, "0504E2"},
        {Kind::kMobile, 254, "000040"},  // the serial text: F wraps to 0
    };
    for (const Case& c : cases) {
        Radio radio(c.kind);
        radio.faults.changeDigit = c.digit;
        const int start = DefaultChecksumStart(c.kind);
        EXPECT_EQ(Status(radio, 'B', Checked(block, start)),
                  "\x02"
                  "7\x03");
        EXPECT_EQ(Status(radio, 'D', Checked(Digits(254, "0065"), start)),
                  "\x02"
                  "7\x03");
        // The changed digit applies to B only.
        EXPECT_EQ(radio.State().network[1], 0x65);
        std::string image = radio.Answer(Frame{'A', ""})->substr(5, 254);
        std::string expected = c.kind == Kind::kMobile ? block : block.substr(0, 248) + "000000";
        // The expected text covers the first or last 6 digits, so a new case must choose a digit
        // from 1 to 6 or from 249 to 254.
        if (c.digit <= 6)
            expected.replace(0, 6, c.kept);
        else
            expected.replace(248, 6, c.kept);
        EXPECT_EQ(image, expected) << c.digit;
    }
}

}  // namespace
}  // namespace vtr::radio
