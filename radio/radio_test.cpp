// The simulated radio on its own: frames in, replies out, faults and the state file.
#include "radio/radio.h"

#include <gtest/gtest.h>

namespace vtr::radio {
namespace {

// Records what the radio sends and when.
struct Line : platform::PeerLine {
    std::vector<std::pair<double, std::string>> sent;
    void Send(std::vector<uint8_t> bytes, double delay) override {
        // The bytes become a std::string so that a chunk can be compared with a literal; one entry
        // per Send keeps the halves of a split reply apart.
        sent.push_back({delay, std::string(bytes.begin(), bytes.end())});
    }
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// STX stands in a literal of its own, because a hex escape takes in the hex digits that follow it
// and would swallow the "1". The reply is "100", the serial number 01E240 (123456 decimal) and
// three texts of 8 characters, the first padded with a space.
const std::string kIdentity =
    "\x02"
    "10001E240MPT1327 CH 1-200DEMO NET\x03";

TEST(Radio, AnswersFramesAsTheyComplete) {
    Radio r(Kind::kPortable);
    Line line;
    r.OnBytes(Bytes("noise\x02R"), line);
    EXPECT_TRUE(line.sent.empty());
    r.OnBytes(Bytes("\x03\r\n\x02Q\x03\x02"), line);  // R, then an unknown command, then a start
    ASSERT_EQ(line.sent.size(), 2u);
    EXPECT_EQ(line.sent[0].second, kIdentity);
    EXPECT_EQ(line.sent[1].second,
              "\x02"
              "0\x03");
    r.OnOpen();  // a new opening forgets the half frame
    // Without the reset these bytes would complete an A frame and bring a third reply; now they
    // lie outside a frame.
    r.OnBytes(Bytes("A\x03"), line);
    EXPECT_EQ(line.sent.size(), 2u);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[1].letter, 'Q');
}

TEST(Radio, ImageOfBothKinds) {
    Line line;
    Radio portable(Kind::kPortable);
    portable.OnBytes(Bytes("\x02"
                           "A\x03"),
                     line);
    Radio mobile(Kind::kMobile);
    mobile.OnBytes(Bytes("\x02"
                         "A\x03\x02R\x03"),
                   line);
    ASSERT_EQ(line.sent.size(), 3u);
    const std::string& p = line.sent[0].second;
    const std::string& m = line.sent[1].second;
    // STX, 126 image bytes as 252 hex digits, 6 further characters and ETX: 1 + 252 + 6 + 1 = 260.
    EXPECT_EQ(p.size(), 260u);
    EXPECT_EQ(p.substr(0, 15),
              "\x02"
              "0207"
              "64"
              "04D2"
              "0000");  // version, prefix, ident, aux
    EXPECT_EQ(p.substr(253, 7), "000000\x03");
    EXPECT_EQ(m.substr(1, 4), "0112");
    // Image byte n starts at character 1 + 2n, so 231 is image byte 115, and eight text bytes take
    // 16 digits.
    EXPECT_EQ(m.substr(231, 16), "44454D4F204E4554");  // "DEMO NET"
    EXPECT_EQ(m.substr(247, 2), "81");
    EXPECT_EQ(m.substr(251, 9), "4D654321\x03");
    EXPECT_EQ(line.sent[2].second,
              "\x02"
              "0\x03");  // a mobile knows no R
    mobile.State().unformatted = true;
    mobile.OnBytes(Bytes("\x02"
                         "A\x03"),
                   line);
    EXPECT_EQ(line.sent[3].second.size(), 5u);
}

TEST(Radio, Faults) {
    Line line;
    Radio r(Kind::kPortable);
    r.faults.silent = "R";
    r.faults.status = {{'A', '4'}};
    r.OnBytes(Bytes("\x02R\x03\x02"
                    "A\x03"),
              line);
    ASSERT_EQ(line.sent.size(), 1u);
    // R left no entry, so the first one is the status reply to A, sent in place of the image.
    EXPECT_EQ(line.sent[0].second,
              "\x02"
              "4\x03");

    Radio s(Kind::kPortable);
    s.faults.split = "*";
    s.faults.delay = 0.5;
    s.OnBytes(Bytes("\x02R\x03"), line);
    // The line is shared by the radios of this test, so the indexes run on: one entry from r, then
    // two chunks from s.
    ASSERT_EQ(line.sent.size(), 3u);
    EXPECT_EQ(line.sent[1].second + line.sent[2].second, kIdentity);
    EXPECT_EQ(line.sent[1].first, 0.5);
    EXPECT_GT(line.sent[2].first, 0.5);

    Radio g(Kind::kMobile);
    // No entry for A exists, so the lookup falls back to "*".
    g.faults.garbage = {{'*', 5000}};
    g.OnBytes(Bytes("\x02"
                    "A\x03"),
              line);
    ASSERT_EQ(line.sent.size(), 4u);
    EXPECT_EQ(line.sent[3].second.size(), 5000u);
    EXPECT_NE(line.sent[3].second.back(), '\x03');
}

TEST(Radio, ChecksumOfTheKind) {
    Radio portable(Kind::kPortable);
    Radio mobile(Kind::kMobile);
    EXPECT_TRUE(portable.ChecksumOk("010203045F"));
    // The same data needs other check digits on each kind, 5F or B4, because the starting values
    // differ.
    EXPECT_FALSE(mobile.ChecksumOk("010203045F"));
    EXPECT_TRUE(mobile.ChecksumOk("01020304B4"));
    // One digit is too short to hold the checksum and must be refused.
    EXPECT_FALSE(portable.ChecksumOk("5"));
}

TEST(StateFile, RoundTripAndDefaults) {
    RadioState s = DefaultState(Kind::kMobile);
    s.serial = "000777";
    // The double and trailing spaces survive only because the text is quoted in the file.
    s.texts[1] = "A  B    ";
    s.block[5] = 0xAB;
    s.unformatted = true;
    RadioState back = ParseState(FormatState(s));
    EXPECT_EQ(back.kind, Kind::kMobile);
    EXPECT_EQ(back.serial, "000777");
    EXPECT_EQ(back.texts[1], "A  B    ");
    EXPECT_EQ(back.block, s.block);
    EXPECT_TRUE(back.unformatted);
    // Keys left out keep a fresh radio's values.
    RadioState few = ParseState("# mine\nkind = mobile\nserial = \"123456\"\n");
    EXPECT_EQ(few.serial, "123456");
    EXPECT_EQ(few.block, DefaultState(Kind::kMobile).block);
}

TEST(StateFile, BadLinesNamed) {
    for (const auto& [text, reason] : std::initializer_list<std::pair<std::string, std::string>>{
             {"kind = pager\n", "line 1: kind must be portable or mobile"},
             {"\nserial\n", "line 2: expected key = value"},
             {"colour = red\n", "line 1: unknown key colour"},
             {"block = 12\n", "line 1: block must be 248 hex digits"},
             {"unformatted = maybe\n", "line 1: unformatted must be yes or no"},
         }) {
        try {
            ParseState(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
    }
}

}  // namespace
}  // namespace vtr::radio
