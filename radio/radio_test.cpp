// The simulated radio on its own: frames in, replies out, faults and the state file.
#include "radio/radio.h"

#include <gtest/gtest.h>

namespace vtr::radio {
namespace {

// Records what the radio sends and when.
struct Line : platform::PeerLine {
    // Each call to Send adds one entry, so the sizes checked below count chunks and not replies: a
    // reply split in two takes two entries. Tests that pass one Line to several radios see the
    // entries of all of them pile up in order.
    std::vector<std::pair<double, std::string>> sent;
    void Send(std::vector<uint8_t> bytes, double delay) override {
        sent.push_back({delay, std::string(bytes.begin(), bytes.end())});
    }
};

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// 35 characters with STX and ETX. The literal is broken after \x02 because a hex escape swallows
// every hex digit that follows; "\x02A" would be the single character 0x2A. That is why other
// frames in these tests are broken before an A or a digit but not before an R.
const std::string kIdentity =
    "\x02"
    "10001E240MPT1327 CH 1-200DEMO NET\x03";

TEST(Radio, AnswersFramesAsTheyComplete) {
    Radio r(Kind::kPortable);
    Line line;
    // The bytes before STX are skipped, and the frame stays pending until its ETX comes in the
    // next call.
    r.OnBytes(Bytes("noise\x02R"), line);
    EXPECT_TRUE(line.sent.empty());
    r.OnBytes(Bytes("\x03\r\n\x02Q\x03\x02"), line);  // R, then an unknown command, then a start
    ASSERT_EQ(line.sent.size(), 2u);
    EXPECT_EQ(line.sent[0].second, kIdentity);
    EXPECT_EQ(line.sent[1].second,
              "\x02"
              "0\x03");
    // Without this call the pending STX would join the "A" and ETX below into a whole frame, and a
    // third reply would be sent.
    r.OnOpen();  // a new opening forgets the half frame
    r.OnBytes(Bytes("A\x03"), line);
    EXPECT_EQ(line.sent.size(), 2u);
    // Opening the line again drops only the half frame; the frames already taken stay in the
    // history.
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
    // p and m refer into line.sent, and a further Send may move its elements. Everything checked
    // through them therefore comes before the next OnBytes on this line.
    const std::string& p = line.sent[0].second;
    const std::string& m = line.sent[1].second;
    EXPECT_EQ(p.size(), 260u);
    EXPECT_EQ(p.substr(0, 15),
              "\x02"
              "0207"
              "64"
              "04D2"
              "0000");  // version, prefix, ident, aux
    EXPECT_EQ(p.substr(253, 7), "000000\x03");
    EXPECT_EQ(m.substr(1, 4), "0112");
    // Eight characters as sixteen hex digits. STX and the four characters after it come first, so
    // digit n of the block is at index n + 4: the name in digits 227 to 242 starts at index 231.
    EXPECT_EQ(m.substr(231, 16), "44454D4F204E4554");  // "DEMO NET"
    EXPECT_EQ(m.substr(247, 2), "81");
    EXPECT_EQ(m.substr(251, 9), "4D654321\x03");
    EXPECT_EQ(line.sent[2].second,
              "\x02"
              "0\x03");  // a mobile knows no R
    // The state is consulted when a frame is answered, so a change made between two frames shows
    // in the next reply: 5 bytes instead of 260.
    mobile.State().unformatted = true;
    mobile.OnBytes(Bytes("\x02"
                         "A\x03"),
                   line);
    EXPECT_EQ(line.sent[3].second.size(), 5u);
}

TEST(Radio, Faults) {
    Line line;
    Radio r(Kind::kPortable);
    // R leaves no entry at all, and the status fault puts a bare STX, status, ETX in place of A's
    // block, so the two frames give one entry.
    r.faults.silent = "R";
    r.faults.status = {{'A', '4'}};
    r.OnBytes(Bytes("\x02R\x03\x02"
                    "A\x03"),
              line);
    ASSERT_EQ(line.sent.size(), 1u);
    EXPECT_EQ(line.sent[0].second,
              "\x02"
              "4\x03");

    Radio s(Kind::kPortable);
    // "*" stands for every letter. The line still holds the entry from r, so the two pieces are
    // entries 1 and 2.
    s.faults.split = "*";
    s.faults.delay = 0.5;
    s.OnBytes(Bytes("\x02R\x03"), line);
    ASSERT_EQ(line.sent.size(), 3u);
    EXPECT_EQ(line.sent[1].second + line.sent[2].second, kIdentity);
    EXPECT_EQ(line.sent[1].first, 0.5);
    // The delay counts for the first piece; the second must come later still, or the split could
    // not be seen in time.
    EXPECT_GT(line.sent[2].first, 0.5);

    Radio g(Kind::kMobile);
    // The noise takes the place of the reply and arrives as one chunk. Its last byte is not ETX,
    // so it cannot pass for the end of a frame.
    g.faults.garbage = {{'*', 5000}};
    g.OnBytes(Bytes("\x02"
                    "A\x03"),
              line);
    ASSERT_EQ(line.sent.size(), 4u);
    EXPECT_EQ(line.sent[3].second.size(), 5000u);
    EXPECT_NE(line.sent[3].second.back(), '\x03');
}

TEST(Radio, CutAlternateAndHangUpFaults) {
    const std::string readBoth =
        "\x02R\x03\x02"
        "A\x03\x02R\x03\x02"
        "A\x03";
    Line cut;
    Radio c(Kind::kPortable);
    // Ten bytes are STX and "10001E240"; the ETX is lost with the rest.
    c.faults.cut = {{'R', 10}};
    c.OnBytes(Bytes("\x02R\x03"), cut);
    ASSERT_EQ(cut.sent.size(), 1u);
    EXPECT_EQ(cut.sent[0].second, kIdentity.substr(0, 10));

    // Every other frame of the letters, counted together: R answered, A not, R answered, ...
    Line alt;
    Radio a(Kind::kPortable);
    // The order of the replies shows that one count serves all letters. Counted letter by letter,
    // the first R and the first A would be answered, and the second entry would be the block
    // instead of the identity.
    a.faults.alternate = "*";
    a.OnBytes(Bytes(readBoth), alt);
    ASSERT_EQ(alt.sent.size(), 2u);
    EXPECT_EQ(alt.sent[0].second, kIdentity);
    EXPECT_EQ(alt.sent[1].second, kIdentity);
    // Frames left without an answer are recorded too.
    EXPECT_EQ(a.frames.size(), 4u);

    // Half the reply, then nothing more: the radio has hung up.
    Line hang;
    Radio h(Kind::kPortable);
    // R is answered in full, then A gets 130 of its 260 bytes. The last two frames arrive in the
    // same call and must still get nothing, so the hang-up takes effect at once and not at the
    // next call.
    h.faults.hangup = "A";
    h.OnBytes(Bytes(readBoth), hang);
    ASSERT_EQ(hang.sent.size(), 2u);
    EXPECT_EQ(hang.sent[0].second, kIdentity);
    EXPECT_EQ(hang.sent[1].second.size(), 130u);
    EXPECT_EQ(hang.sent[1].second.substr(0, 5),
              "\x02"
              "0207");
    EXPECT_TRUE(h.HungUp());
}

// The faults that dress up a genuine reply, each on some letters only: R is dressed, A is not.
TEST(Radio, LateNoisyAndLongReplies) {
    const std::string readBoth =
        "\x02R\x03\x02"
        "A\x03";
    // A radio without faults supplies the replies that the dressed ones are compared with. Nothing
    // more is sent to this line, so the reference to its second entry stays valid.
    Line plain;
    Radio p(Kind::kPortable);
    p.OnBytes(Bytes(readBoth), plain);
    ASSERT_EQ(plain.sent.size(), 2u);
    const std::string& image = plain.sent[1].second;

    Line late;
    Radio d(Kind::kPortable);
    d.faults.delay = 0.25;
    // The delay for a letter is added to the general one: 0.25 + 3.25 = 3.5 for R, while A keeps
    // 0.25. These values are exact in binary, so they can be compared for equality. Entries stand
    // in the order of sending, not of arrival.
    d.faults.delayFor = {{'R', 3.25}};
    d.OnBytes(Bytes(readBoth), late);
    ASSERT_EQ(late.sent.size(), 2u);
    EXPECT_EQ(late.sent[0], (std::pair<double, std::string>{3.5, kIdentity}));
    EXPECT_EQ(late.sent[1], (std::pair<double, std::string>{0.25, image}));

    // N bytes of noise, none of them a start or an end, then the reply whole, in one chunk.
    Line noisy;
    Radio n(Kind::kPortable);
    n.faults.noiseBefore = {{'R', 300}};
    n.OnBytes(Bytes(readBoth), noisy);
    ASSERT_EQ(noisy.sent.size(), 2u);
    const std::string& r = noisy.sent[0].second;
    ASSERT_EQ(r.size(), 300 + kIdentity.size());
    EXPECT_EQ(r.substr(300), kIdentity);
    // The first start or end character is the STX of the genuine reply, so a reader that skips to
    // STX still finds it whole.
    EXPECT_EQ(r.find_first_of("\x02\x03"), 300u);
    EXPECT_EQ(noisy.sent[1].second, image);

    // N extra hex digits before ETX; on a status reply as well; cut and split still apply.
    Line longer;
    Radio l(Kind::kPortable);
    l.faults.tooLong = {{'*', 4}};
    l.faults.status = {{'A', '4'}};
    l.OnBytes(Bytes(readBoth), longer);
    ASSERT_EQ(longer.sent.size(), 2u);
    const std::string& lr = longer.sent[0].second;
    ASSERT_EQ(lr.size(), kIdentity.size() + 4);
    // Only the ETX moves: indexes 0 to 33 are as before, the four digits take 34 to 37, and ETX
    // lands at 38.
    EXPECT_EQ(lr.substr(0, kIdentity.size() - 1), kIdentity.substr(0, kIdentity.size() - 1));
    EXPECT_EQ(lr.substr(kIdentity.size() - 1, 4).find_first_not_of("0123456789ABCDEF"),
              std::string::npos);
    EXPECT_EQ(lr.back(), '\x03');
    // STX, the status, four extra digits and ETX.
    EXPECT_EQ(longer.sent[1].second.size(), 7u);
    EXPECT_EQ(longer.sent[1].second.substr(0, 2),
              "\x02"
              "4");

    Line both;
    Radio c(Kind::kPortable);
    c.faults.noiseBefore = {{'R', 10}};
    c.faults.tooLong = {{'R', 2}};
    c.faults.split = "R";
    c.OnBytes(Bytes("\x02R\x03"), both);
    ASSERT_EQ(both.sent.size(), 2u);
    const std::string whole = both.sent[0].second + both.sent[1].second;
    // 10 + 35 + 2 = 47 bytes over the two pieces: the split loses nothing of the noise or the
    // extra digits.
    EXPECT_EQ(whole.size(), 10 + kIdentity.size() + 2);
    EXPECT_EQ(whole.substr(10, 5), kIdentity.substr(0, 5));
}

// A radio answering for days keeps only its last frames; radiosim keeps none.
TEST(Radio, FrameHistoryIsBounded) {
    Line line;
    Radio r(Kind::kPortable);
    Radio none(Kind::kPortable);
    none.frameHistory = 0;
    std::string frames;
    // The payload carries the frame's number, which lets the checks below tell which frames were
    // dropped. With N for kFrameHistory, frames 0 to 3N - 1 arrive in one call and 2N to 3N - 1
    // remain, so the bound holds within a call as well.
    for (size_t i = 0; i < 3 * kFrameHistory; ++i) frames += "\x02Q" + std::to_string(i) + "\x03";
    r.OnBytes(Bytes(frames), line);
    none.OnBytes(Bytes(frames), line);
    EXPECT_EQ(line.sent.size(), 6 * kFrameHistory);  // every frame still answered
    ASSERT_EQ(r.frames.size(), kFrameHistory);
    EXPECT_EQ(r.frames.front().payload, std::to_string(2 * kFrameHistory));
    EXPECT_EQ(r.frames.back().payload, std::to_string(3 * kFrameHistory - 1));
    EXPECT_TRUE(none.frames.empty());
}

TEST(Radio, ChecksumOfTheKind) {
    Radio portable(Kind::kPortable);
    Radio mobile(Kind::kMobile);
    // The last two digits are the check over those before them. The same data needs 5F for a
    // portable and B4 for a mobile, so neither kind accepts the other's.
    EXPECT_TRUE(portable.ChecksumOk("010203045F"));
    EXPECT_FALSE(mobile.ChecksumOk("010203045F"));
    EXPECT_TRUE(mobile.ChecksumOk("01020304B4"));
    // A single digit is too short to hold a check and is refused.
    EXPECT_FALSE(portable.ChecksumOk("5"));
}

TEST(StateFile, RoundTripAndDefaults) {
    RadioState s = DefaultState(Kind::kMobile);
    s.serial = "000777";
    // Blanks inside and at the end belong to the text and must survive the file, as must the
    // leading zeros of the serial.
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
    // The text names no block, so the kind it gives decides which defaults fill in.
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
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
    }
}

}  // namespace
}  // namespace vtr::radio
