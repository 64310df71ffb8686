// What a programming run believes of the radio's replies: one table of twisted replies per
// command of the run (noise, cut, split, too long, late, another command's reply), each row with
// what the operator is told, which frames went out and what the register recorded. Replies the
// radio may give in every form the programs allow (a longer identity, an erased serial) pass as
// they always did.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/cli-run.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// How the reply to one frame is twisted on its way back.
enum class Twist {
    kNone,
    kNoise,        // noise in its place that reads "7" at position 2 and ends in ETX
    kCut,          // its first half (at least STX and one more), no ETX
    kSplit,        // in two chunks, 50 ms apart
    kTooLong,      // three characters more before its ETX
    kLate,         // 3.5 s late: after the program stopped waiting
    kNoiseBefore,  // two bytes of noise, then the reply
    kStatusReply,  // STX "7" ETX in its place (the reply of a write command)
    kImageReply,   // an image in its place (the reply of A)
};

// The radio behind a line that twists the reply to the nth frame of one command. The radio's own
// faults twist every reply to a command; a run sends A twice (the backup, the read-back), and a
// row twists one of them, or puts in replies the radio never sends (noise that reads "7" and
// ends in ETX, another command's reply).
class TwistedLine : public platform::SerialPeer, private platform::PeerLine {
  public:
    TwistedLine(radio::Radio& radio, char letter, int nth, Twist twist)
        : radio_(radio), letter_(letter), nth_(nth), twist_(twist) {}
    void OnOpen() override { radio_.OnOpen(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        line_ = &line;
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == radio::kStx) twisting_ = bytes[i + 1] == letter_ && ++seen_ == nth_;
        radio_.OnBytes(bytes, *this);
    }

  private:
    void Send(std::vector<uint8_t> reply, double delay) override {
        if (!twisting_) return line_->Send(std::move(reply), delay);
        twisting_ = false;
        const auto bytes = [](const std::string& s) {
            return std::vector<uint8_t>(s.begin(), s.end());
        };
        switch (twist_) {
            case Twist::kNone:
                return line_->Send(std::move(reply), delay);
            case Twist::kNoise:
                return line_->Send(bytes("\xE4"
                                         "7\x9C\x11\x03"),
                                   delay);
            case Twist::kCut:
                reply.resize(std::max<size_t>(2, reply.size() / 2));
                return line_->Send(std::move(reply), delay);
            case Twist::kSplit: {
                std::vector<uint8_t> rest(reply.begin() + reply.size() / 2, reply.end());
                reply.resize(reply.size() / 2);
                line_->Send(std::move(reply), delay);
                return line_->Send(std::move(rest), delay + 0.05);
            }
            case Twist::kTooLong:
                reply.insert(reply.end() - 1, {'0', '0', '0'});
                return line_->Send(std::move(reply), delay);
            case Twist::kLate:
                return line_->Send(std::move(reply), delay + 3.5);
            case Twist::kNoiseBefore:
                reply.insert(reply.begin(), {0xE4, 0x37});
                return line_->Send(std::move(reply), delay);
            case Twist::kStatusReply:
                return line_->Send(bytes("\x02"
                                         "7\x03"),
                                   delay);
            case Twist::kImageReply: {
                std::string image =
                    "\x02"
                    "0112" +
                    std::string(254, '0') + "\x03";
                return line_->Send(bytes(image), delay);
            }
        }
    }

    radio::Radio& radio_;
    platform::PeerLine* line_ = nullptr;
    char letter_;
    int nth_, seen_ = 0;
    Twist twist_;
    bool twisting_ = false;
};

struct Row {
    const char* what;
    bool mobile;
    char letter;  // the command whose reply is twisted
    int nth;      // its nth frame in the run
    Twist twist;
    std::string result;  // recorded
    std::string sent;    // the letters of the frames that went out
    std::string told;    // on standard error (empty: nothing in particular)
};

TEST(ReplyForms, ARunBelievesOnlyWellFormedReplies) {
    const std::string portable = "Portable gave an unreadable reply - ";
    const std::string mobile = "Mobile gave an unreadable reply - ";
    const Row rows[] = {
        {"portprog, nothing twisted", false, 'R', 1, Twist::kNone, "ok", "RABDA", ""},
        {"R: noise", false, 'R', 1, Twist::kNoise, "unreadable R", "R", portable + "R"},
        {"R: cut", false, 'R', 1, Twist::kCut, "unreadable R", "R", portable + "R"},
        {"R: split", false, 'R', 1, Twist::kSplit, "ok", "RABDA", ""},
        {"R: longer than its 34 characters", false, 'R', 1, Twist::kTooLong, "ok", "RABDA", ""},
        {"R: noise before it", false, 'R', 1, Twist::kNoiseBefore, "unreadable R", "R",
         portable + "R"},
        {"R: a status reply", false, 'R', 1, Twist::kStatusReply, "unreadable R", "R",
         portable + "R"},
        {"R: late", false, 'R', 1, Twist::kLate, "no-reply", "R", "Portable did not reply"},
        {"backup A: noise", false, 'A', 1, Twist::kNoise, "unreadable A", "RA", portable + "A"},
        {"backup A: too long", false, 'A', 1, Twist::kTooLong, "unreadable A", "RA",
         portable + "A"},
        {"backup A: split", false, 'A', 1, Twist::kSplit, "ok", "RABDA", ""},
        {"B: noise", false, 'B', 1, Twist::kNoise, "unreadable B", "RAB", portable + "B"},
        {"B: cut", false, 'B', 1, Twist::kCut, "unreadable B", "RAB", portable + "B"},
        {"B: more after its status", false, 'B', 1, Twist::kTooLong, "ok", "RABDA", ""},
        {"B: an image", false, 'B', 1, Twist::kImageReply, "status 0", "RAB",
         "unknown command sent to portable"},
        // Noise that read as "done" once: the radio holds no network block.
        {"D: noise", false, 'D', 1, Twist::kNoise, "unreadable D", "RABD", portable + "D"},
        {"D: split", false, 'D', 1, Twist::kSplit, "ok", "RABDA", ""},
        {"read-back A: cut", false, 'A', 2, Twist::kCut, "unreadable A", "RABDA", portable + "A"},
        {"read-back A: noise before it", false, 'A', 2, Twist::kNoiseBefore, "unreadable A",
         "RABDA", portable + "A"},
        {"mobprog, nothing twisted", true, 'A', 1, Twist::kNone, "ok", "ABDA", ""},
        // A mobile's serial was once rebuilt from such replies and written over its own.
        {"A: noise", true, 'A', 1, Twist::kNoise, "unreadable A", "A", mobile + "A"},
        {"A: cut", true, 'A', 1, Twist::kCut, "unreadable A", "A", mobile + "A"},
        {"A: a status reply", true, 'A', 1, Twist::kStatusReply, "unreadable A", "A", mobile + "A"},
        {"A: too long", true, 'A', 1, Twist::kTooLong, "unreadable A", "A", mobile + "A"},
        {"A: split", true, 'A', 1, Twist::kSplit, "ok", "ABDA", ""},
        {"B: a status reply with more", true, 'B', 1, Twist::kTooLong, "ok", "ABDA", ""},
        {"B: late", true, 'B', 1, Twist::kLate, "b-no-reply", "AB", "Mobile did not reply"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FleetFixture b(row.mobile);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = {};
        const std::string serialBefore = b.radio.State().serial;
        const std::vector<uint8_t> blockBefore = b.radio.State().block;
        TwistedLine line(b.radio, row.letter, row.nth, row.twist);
        b.s.serial.SetPeer(&line);
        const ModeRun run =
            RunModeOnRig(b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(),
                         {"--program", "--network", "TEST", "--fleet", "CUST1", "--yes"});
        EXPECT_EQ(run.status, row.result == "ok" ? cli::kExitOk : cli::kExitFailed) << run.err;
        EXPECT_EQ(b.Letters(), row.sent);
        EXPECT_NE((run.out + run.err).find(row.told), std::string::npos) << run.out << run.err;
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].result, row.result);
        EXPECT_EQ(records[0].bSent, row.sent.find('B') != std::string::npos);
        // The radio's serial is its own whatever came; a run told "ok" left its block in it.
        EXPECT_EQ(b.radio.State().serial, serialBefore);
        if (row.result == "ok") {
            EXPECT_NE(b.radio.State().block, blockBefore);
            // A portable keeps a serial of its own at the end of the block.
            EXPECT_EQ(records[0].payloads.substr(2, 240),
                      BlockDigits(b.radio.State().block).substr(0, 240));
        } else if (row.sent.find('B') == std::string::npos) {
            EXPECT_EQ(b.radio.State().block, blockBefore);
        }
        // The result line names the result; no bytes of the radio's go out raw.
        EXPECT_NE(run.out.find("\t" + row.result), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace vtr::test

namespace vtr::test {
namespace {

// The open channel option with the master channel file of the rig's config.vtr.
const std::string kOpenChannels = "ODEMO12\rCH1\r";

struct ListRow {
    const char* what;
    std::string keys;  // from the main menu to the exchange
    char letter;
    int nth;
    Twist twist;
    std::string result;  // recorded
    std::string told;    // in the mistake box (empty: none)
};

// The list transfers of portprog: an unreadable reply ends each as no reply does, with its own
// mistake; replies the programs always took (a status with more after it, a table with more
// after it) are taken as before.
TEST(ReplyForms, ListTransfersBelieveOnlyWellFormedReplies) {
    const std::string told = "Portable gave an unreadable reply - ";
    const ListRow rows[] = {
        {"quickdial read: noise", "QQD\rU", 'V', 3, Twist::kNoise, "unreadable V", told + "V"},
        {"quickdial read: too long", "QQD\rU", 'V', 3, Twist::kTooLong, "unreadable V", told + "V"},
        {"quickdial read: split", "QQD\rU", 'V', 3, Twist::kSplit, "ok", ""},
        {"quickdial download: cut", "QQD\rD", 'U', 2, Twist::kCut, "unreadable U", told + "U"},
        {"quickdial download: more after the status", "QQD\rD", 'U', 2, Twist::kTooLong, "ok", ""},
        {"alternative networks read: noise", "ANET9\rU", 'L', 1, Twist::kNoise, "unreadable L",
         told + "L"},
        {"alternative networks read: more after the table", "ANET9\rU", 'L', 1, Twist::kTooLong,
         "ok", ""},
        {"alternative networks write: noise", "ANET9\rD", 'W', 1, Twist::kNoise, "unreadable W",
         told + "W"},
        {"open channels: noise before the status", kOpenChannels + "D", 'S', 1, Twist::kNoiseBefore,
         "unreadable S", told + "S"},
        {"directory text: noise", "EDT1\rD", 'X', 1, Twist::kNoise, "unreadable X", told + "X"},
        {"directory text: split", "EDT1\rD", 'X', 1, Twist::kSplit, "ok", ""},
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.what);
        RadioFixture b;
        b.s.site.registerAt = {};
        TwistedLine line(b.radio, row.letter, row.nth, row.twist);
        b.s.serial.SetPeer(&line);
        b.s.Run(row.keys + (row.told.empty() ? "" : "{ESC}"));
        if (row.told.empty()) {
            EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
        } else {
            EXPECT_TRUE(b.s.Seen(24, 1, "MISTAKE -  " + row.told + " - press <ESC> "))
                << b.s.Dump();
        }
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].result, row.result);
    }
}

}  // namespace
}  // namespace vtr::test

namespace vtr::test {
namespace {

// A reply that came after the program stopped waiting is thrown away before the next frame: it
// once answered the next command (B "answered" by the last A's image, the radio holding the
// block while the record said B failed).
TEST(ReplyForms, ALateReplyNeverAnswersTheNextFrame) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        FleetFixture b(mobile);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = {};
        // The interrogation of the first radio is answered 3.5 s late; the second radio's
        // interrogation follows after the first run's end.
        TwistedLine line(b.radio, mobile ? 'A' : 'R', 1, Twist::kLate);
        b.s.serial.SetPeer(&line);
        const ModeRun run = RunModeOnRig(
            b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(),
            {"--program", "--network", "TEST", "--fleet", "CUST1", "--yes", "--count", "2"});
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 2u) << run.out << run.err;
        EXPECT_EQ(records[0].result, "no-reply");
        EXPECT_EQ(records[1].result, "ok") << records[1].shown;
        EXPECT_EQ(b.Letters(), mobile ? "AABDA" : "RRABDA");
    }
}

}  // namespace
}  // namespace vtr::test
