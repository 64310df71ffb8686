// `engterm --download` run whole on the rig against the unit model: the same frames, verdicts,
// refusals and register records as the menu's download of the same file, the progress on
// standard error, the result line and the exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>

#include "engterm/srec-kind.h"
#include "platform/plain-console.h"
#include "record/sha256.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/engterm_harness.h"

namespace vtr::test {
namespace {

using Bytes = std::vector<uint8_t>;
using radio::UnitModel;

// The list is taken by value, so the option can be put in front of the values without changing the
// caller's table of cases.
ModeRun Download(EngtermScenario& s, std::vector<std::string> args) {
    args.insert(args.begin(), "--download");
    return RunModeOnRig(s, "engterm", nullptr, cli::EngtermModes(), args);
}

// Splits at LF and leaves it out. A last LF adds no empty line, so "a\nb\n" and "a\nb" both give
// two lines; a test that must see the final newline compares the text whole instead. A CR would
// stay in its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A channel table whose first two blocks hold the bytes 0, 1, 2 ... (as the e2e tests make it).
Bytes Counting(size_t n) {
    Bytes b(n);
    // The cast wraps at 256, so 256 bytes fill two blocks of 128 exactly: 00-7F in the first and
    // 80-FF in the second. A byte in a hex line thus tells its own offset.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i);
    return b;
}

// A trunking software file with data in blocks 0-2 and 100 only.
std::string SparseSoftware() {
    // 3 * 128 = 384 bytes from 0x1000 fill blocks 0, 1 and 2 to their ends.
    std::string first = SRecords(0x1000, Pattern(3 * 128, 4));
    // Cuts the last 12 characters without looking at them, so it relies on SRecords closing its
    // text with exactly this end record and CR LF.
    first.resize(first.size() - std::string("S9030000FC\r\n").size());  // reading goes on
    // Block 100 starts at 0x1000 + 100 * 128 = 0x4200. With the three low blocks this makes the "4
    // blocks sent" the software case expects.
    return first + SRecords(0x1000 + 100 * 128, Pattern(128, 5));
}

// Each case runs the same file on two fresh rigs, once by the menu's keys and once by the command
// line, and compares the two wires and unit memories. The menu run is the reference, so no frame
// bytes are written out here.
TEST(EngtermDownloadMode, SendsWhatTheMenuSends) {
    struct Case {
        std::string keys;  // the menu's
        std::vector<std::string> args;
        std::string file, contents;
        std::string result;
    };
    // The counts show which kinds pass over blank blocks. 200 bytes fill less than two blocks, yet
    // the channel table sends its whole window of 36; a configuration table of nothing but 0xFF
    // sends 0 blocks and is still a success. The 300 bytes of the header touch three blocks (128 +
    // 128 + 44).
    const std::vector<Case> cases = {
        {"cchan\r",
         {"C", "CHAN"},
         "CHAN.SRF",
         SRecords(0x8E00, Pattern(200)),
         "CHAN.SRF: 36 blocks sent O.K"},
        // The name as the menu takes it, in any letter case and with its extension.
        {"cchan\r",
         {"c", "chan.srf"},
         "CHAN.SRF",
         SRecords(0x8E00, Pattern(36 * 128)),
         "CHAN.SRF: 36 blocks sent O.K"},
        {"nsoft\r", {"N", "Soft.SRF"}, "SOFT.SRF", SparseSoftware(), "SOFT.SRF: 4 blocks sent O.K"},
        {"hhead\r",
         {"H", "HEAD"},
         "HEAD.SRF",
         SRecords(0x1000, Pattern(300, 2)),
         "HEAD.SRF: 3 blocks sent O.K"},
        {"tconf\r",
         {"T", "CONF"},
         "CONF.SRF",
         SRecords(0x0400, Bytes(256, 0xFF)),
         "CONF.SRF: 0 blocks sent O.K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EngtermScenario screen;
        screen.WriteFile(c.file, c.contents);
        screen.Run(c.keys);
        EngtermScenario s;
        s.WriteFile(c.file, c.contents);
        const ModeRun run = Download(s, c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.result + "\n");
        // Without this the comparison below would also pass if neither run had sent anything.
        EXPECT_FALSE(screen.serial.Sent().empty());
        EXPECT_EQ(s.serial.Sent(), screen.serial.Sent());
        EXPECT_EQ(s.unit.Memory(), screen.unit.Memory());
        EXPECT_FALSE(s.serial.IsOpen());
        EXPECT_EQ(s.serial.LastOptions()->port, screen.serial.LastOptions()->port);
    }
}

// Bytes beyond 0xFFFF are told, one line each, and the download goes on as the menu's does.
TEST(EngtermDownloadMode, AddressOverflowIsToldAndTheDownloadGoesOn) {
    // Of the four bytes from 0xFFFE two still fit, at 0xFFFE and 0xFFFF; the other two would go to
    // 65536 and 65537 and give the two error lines. The 64 bytes at 0x1000 make the one block that
    // is sent.
    const std::string file = S1(0x1000, Pattern(64)) + "\r\n" + S1(0xFFFE, {1, 2, 3, 4}) + "\r\n";
    EngtermScenario screen;
    screen.WriteFile("SOFT.SRF", file);
    // Two escapes, one for the box of each byte that does not fit; with fewer the menu run would
    // stay at a box and not reach its download.
    screen.Run("nsoft\r{ESC}{ESC}");
    EngtermScenario s;
    s.WriteFile("SOFT.SRF", file);
    const ModeRun run = Download(s, {"N", "SOFT"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "SOFT.SRF: 1 block sent O.K\n");
    EXPECT_EQ(Lines(run.err),
              (std::vector<std::string>{"engterm: An error No  6/ 0 (S-record address 65536)",
                                        "engterm: An error No  6/ 0 (S-record address 65537)",
                                        "SOFT.SRF: 1/1 blocks  100%  0:00 elapsed  0:00 left"}));
    EXPECT_EQ(s.serial.Sent(), screen.serial.Sent());
}

// A unit that fails: the verdict, the frames and the record are the menu's; the status is 1.
TEST(EngtermDownloadMode, UnitFailuresEndWithStatusOne) {
    struct Case {
        std::string name;
        std::function<void(EngtermScenario&)> fault;
        std::string escapes;  // the menu's: one for each mistake box
        std::string result;   // on standard output
    };
    // SetFault counts block frames from 1 and takes 0 for the end frame, while the messages count
    // blocks from 0. So fault 5 stops at Block 4 with 5 blocks sent: the refused block is in the
    // count, as it did go out on the wire. A fault on the end frame comes after the 36 blocks, so
    // those cases fail with the full count.
    const std::vector<Case> cases = {
        {"refused at block 4",
         [](EngtermScenario& s) { s.unit.SetFault(5, UnitModel::Status('5')); }, "{ESC}",
         "CHAN.SRF: FAILED - Download stopped at Block 4 - not complete - 5 blocks sent"},
        {"unit silent at block 2",
         [](EngtermScenario& s) { s.unit.SetFault(3, UnitModel::Silence()); }, "{ESC}{ESC}",
         "CHAN.SRF: FAILED - Download stopped at Block 2 - not complete - 3 blocks sent"},
        {"end frame silent", [](EngtermScenario& s) { s.unit.SetFault(0, UnitModel::Silence()); },
         "{ESC}{ESC}", "CHAN.SRF: FAILED - Unit did not reply - 36 blocks sent"},
        {"end frame refused",
         [](EngtermScenario& s) { s.unit.SetFault(0, UnitModel::Status('1')); }, "",
         "CHAN.SRF: FAILED - the unit refused the download (status 1) - 36 blocks sent"},
        {"end frame long",
         [](EngtermScenario& s) {
             // Four characters where the other replies have three: the status is not read from it
             // and the verdict is an unknown reply.
             s.unit.SetFault(0, UnitModel::Pieces({{2, '0', '0', 3}}));
         },
         "{ESC}", "CHAN.SRF: FAILED - Unknown Reply from Unit - 36 blocks sent"},
        {"the port fails at each read", [](EngtermScenario& s) { s.serial.FailRead(57); },
         "{ESC}{ESC}{ESC}{ESC}{ESC}", "CHAN.SRF: FAILED - port error 57 - 1 block sent"},
        {"the cable times out", [](EngtermScenario& s) { s.serial.FailRead(24); }, "{ESC}",
         "CHAN.SRF: FAILED - Mobile Cable not Connected - 1 block sent"},
    };
    const Bytes data = Pattern(36 * 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngtermScenario screen;
        screen.site.registerAt = {};
        screen.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        // The same fault is set on both rigs before either run, so that a difference in frames or
        // record can come from the way of starting alone.
        c.fault(screen);
        screen.Run("cchan\r" + c.escapes);
        EngtermScenario s;
        s.site.registerAt = {};
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        c.fault(s);
        const ModeRun run = Download(s, {"C", "CHAN"});
        // Status 1 stands for a download that began and failed; what is refused before the first
        // frame ends with 2.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(Lines(run.out), std::vector<std::string>{c.result}) << run.err;
        EXPECT_EQ(s.serial.Sent(), screen.serial.Sent());
        EXPECT_FALSE(s.serial.IsOpen());
        const std::vector<reg::Record> mine = s.RegisterRecords();
        const std::vector<reg::Record> menus = screen.RegisterRecords();
        // A failed download still leaves exactly one record. These are ASSERTs because the lines
        // below index the first record of each list.
        ASSERT_EQ(mine.size(), 1u);
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(mine[0].result, menus[0].result);
        EXPECT_EQ(mine[0].payloads, menus[0].payloads);
        EXPECT_EQ(mine[0].shown, menus[0].shown);
    }
    // What the menu shows in its boxes is on standard error.
    EngtermScenario s;
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
    s.unit.SetFault(3, UnitModel::Silence());
    const ModeRun run = Download(s, {"C", "CHAN"});
    // Searched for rather than compared whole, so other lines on standard error do not matter to
    // this check.
    EXPECT_NE(run.err.find("engterm: CHAN.SRF: Unit did not reply\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("engterm: CHAN.SRF: Download stopped at Block 2 - not complete\n"),
              std::string::npos)
        << run.err;
}

// What the checks refuse ends with status 2 and the file named, before anything is sent or
// recorded.
TEST(EngtermDownloadMode, RefusedFilesEndWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string contents;  // of BAD.SRF
        std::string err;
    };
    const std::string good = SRecords(0x8E00, Pattern(64));
    const std::string twoRecords = "S00600004844521B\r\n" + S1(0x8E00, Pattern(32)) + "\r\n" +
                                   S1(0x8E20, Pattern(32)) + "\r\n";
    // The cases about the arguments use the good file, so its contents cannot be the cause of the
    // refusal.
    const std::vector<Case> cases = {
        {{"C", "NONE"}, good, "engterm: NONE.SRF: no such file in the working directory\n"},
        {{"T", "BAD"},
         good,
         "engterm: BAD.SRF: That file does not contain a configuration table\n"},
        {{"C", "BAD"},
         "S00600004844521B\r\n" + S1(0xEE00, Pattern(32)) + "\r\n",
         std::string("engterm: BAD.SRF: ") + engterm::kPr260Message + "\n"},
        {{"C", "BAD"},
         twoRecords + S1(0x8E40, Pattern(32)).substr(0, 70) + "00\r\n",
         "engterm: BAD.SRF: Checksum error in line 4 - file not sent\n"},
        {{"C", "BAD"},
         twoRecords + "S5030003F9\r\n",
         "engterm: BAD.SRF: Wrong S5 record count in line 4 - file not sent\n"},
        {{"C", "BAD"},
         twoRecords + "S2080010000102E4\r\n",
         "engterm: BAD.SRF: 24-bit S2 record in line 4 - file not sent\n"},
        {{"C", "TOOLONGNAME"},
         good,
         "engterm: 'TOOLONGNAME' is not a data file name (1 to 8 characters, no path)\n"},
        {{"C", "../BAD"},
         good,
         "engterm: '../BAD' is not a data file name (1 to 8 characters, no path)\n"},
        {{"X", "BAD"},
         good,
         "engterm: --download takes C (channel table), T (configuration table), N (new "
         "software) or H (software header), not 'X'\n"},
        {{"C"}, good, "engterm: --download needs 2 values\n"},
        {{"C", "BAD", "--fast"}, good, "engterm: unknown option '--fast' for --download\n"},
        {{"C", "BAD", "--port", "COM9"},
         good,
         "engterm: --port takes COM1, COM2, COM3 or COM4, not 'COM9'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EngtermScenario s;
        s.site.registerAt = {};
        s.WriteFile("BAD.SRF", c.contents);
        const ModeRun run = Download(s, c.args);
        EXPECT_EQ(run.status, 2);
        // Compared whole: the refusal is one line, with no progress or second message beside it.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(s.serial.Sent().empty());
        // The file and the arguments are checked before the port is opened. The menu program
        // differs here, as its main screen opens the port once by itself.
        EXPECT_EQ(s.serial.OpenCount(), 0);
        EXPECT_TRUE(s.RegisterRecords().empty());
    }

    // A port that cannot be opened: nothing sent, status 2, as for the programmers.
    EngtermScenario s;
    s.WriteFile("CHAN.SRF", good);
    // Here the file has passed its checks, so unlike the refusals above there is a result line on
    // standard output, though the status is 2 as well.
    s.serial.FailOpen(68);
    const ModeRun run = Download(s, {"C", "CHAN"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "CHAN.SRF: not sent - COM1 could not be opened\n");
    // The error told once, its number once.
    EXPECT_EQ(run.err, "engterm: An error No  68/ 0 (COM1)\n");
}

TEST(EngtermDownloadMode, ZetaWritesEachBlocksHexLine) {
    EngtermScenario s;
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Counting(256)));
    const ModeRun run = Download(s, {"C", "CHAN", "--zeta"});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.err);
    // One line for each of the 36 blocks and nothing more: with --zeta the hex lines take the
    // place of the progress lines.
    ASSERT_EQ(lines.size(), 36u) << run.err;
    // The address stands where the block's first byte would be, and bytes 1 to 15 follow it; the
    // first byte itself is not shown.
    EXPECT_EQ(lines[0], "Block - 0   8E00-01-02-03-04-05-06-07-08-09-0A-0B-0C-0D-0E-0F");
    EXPECT_EQ(lines[1], "Block - 1   8E80-81-82-83-84-85-86-87-88-89-8A-8B-8C-8D-8E-8F");
    // Block 35 starts at 0x8E00 + 35 * 128 = 0x9F80. It lies beyond the 256 bytes of the file, so
    // it is blank, but a channel table sends it and the line has no "not sent" note.
    EXPECT_EQ(lines[35], "Block - 35  9F80-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF");
    EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), 36u);

    // A blank block of a kind that passes over them is shown as the screen shows it, and said.
    EngtermScenario n;
    n.WriteFile("SOFT.SRF", SparseSoftware());
    const ModeRun soft = Download(n, {"N", "SOFT", "--zeta"});
    const std::vector<std::string> softLines = Lines(soft.err);
    // The software window has 252 blocks, and passed-over ones get a line too, so a line's index
    // is its block number.
    ASSERT_EQ(softLines.size(), 252u) << soft.err;
    EXPECT_EQ(softLines[3],
              "Block - 3   1180-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF-FF  blank, not sent");
    EXPECT_EQ(softLines[100].find("blank"), std::string::npos);
}

// Standard error is no terminal here: one line at each tenth of the blocks, never a bar.
TEST(EngtermDownloadMode, ProgressLinesAtEachTenth) {
    EngtermScenario s;
    // The pace makes the virtual clock move with the frames; the times in the lines checked below
    // depend on it.
    s.unit.SetPace(19200);
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(200)));
    const ModeRun run = Download(s, {"C", "CHAN"});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = Lines(run.err);
    // A line comes at the first block that reaches a further tenth of 36, which is 4, 8, 11, 15,
    // 18, 22, 26, 29, 33 and 36, and the percentage is cut, not rounded: 11 / 36 is 30.56 and
    // shows as 30%.
    const std::vector<std::string> percents = {"11%", "22%", "30%", "41%", "50%",
                                               "61%", "72%", "80%", "91%", "100%"};
    ASSERT_EQ(lines.size(), percents.size()) << run.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("CHAN.SRF: ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("blocks  " + percents[i] + "  "), std::string::npos) << lines[i];
    }
    // Paced at the unit's 19200 baud, 36 frames of 133 bytes and their replies take 2.5 s.
    EXPECT_EQ(lines.front(), "CHAN.SRF: 4/36 blocks  11%  0:00 elapsed  0:02 left");
    EXPECT_EQ(lines.back(), "CHAN.SRF: 36/36 blocks  100%  0:03 elapsed  0:00 left");
    // A carriage return or a bracket would be the trace of a bar redrawn in place.
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    EXPECT_EQ(run.err.find('['), std::string::npos);
}

TEST(EngtermDownloadMode, WritesTheMenusRecord) {
    const std::string contents = SRecords(0x8E00, Pattern(36 * 128));
    EngtermScenario screen;
    screen.site.registerAt = {};
    screen.site.bench = "jig-2";
    screen.WriteFile("CHAN.SRF", contents);
    screen.Run("cchan\r");
    EngtermScenario s;
    s.site.registerAt = {};
    s.site.bench = "jig-2";
    s.WriteFile("CHAN.SRF", contents);
    // The name is given in lower case; the record below must hold it as CHAN.SRF, the same as the
    // menu's.
    EXPECT_EQ(Download(s, {"C", "chan.srf"}).status, 0);
    const std::vector<reg::Record> mine = s.RegisterRecords();
    const std::vector<reg::Record> menus = screen.RegisterRecords();
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(menus.size(), 1u);
    const reg::Record& r = mine[0];
    EXPECT_EQ(r.operation, "engterm-download");
    EXPECT_EQ(r.result, "ok");
    EXPECT_EQ(r.payloads, "H\nblocks 36");
    EXPECT_EQ(r.shown, "That sent O.K - Press any Key");
    EXPECT_EQ(r.fleetFile, "CHAN.SRF");
    // The hash is over the text of the file as it lies on disk, not over the bytes decoded from
    // its records.
    EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(contents));
    // Pointers to members, so one loop compares the two records field by field. A field left out
    // of this list is not compared; a new one that must agree with the menu's has to be added.
    for (auto field :
         {&reg::Record::operation, &reg::Record::result, &reg::Record::payloads,
          &reg::Record::shown, &reg::Record::program, &reg::Record::version, &reg::Record::bench,
          &reg::Record::port, &reg::Record::fleetFile, &reg::Record::fleetSha256})
        EXPECT_EQ(r.*field, menus[0].*field);

    // --port over config.vtr's.
    EngtermScenario other;
    other.site.registerAt = {};
    other.WriteFile("CHAN.SRF", contents);
    EXPECT_EQ(RunModeOnRig(other, "engterm", nullptr, cli::EngtermModes(),
                           {"--download", "C", "CHAN", "--port", "com3"})
                  .status,
              0);
    ASSERT_EQ(other.RegisterRecords().size(), 1u);
    // The port is taken in any letter case and recorded in capitals; the serial options below must
    // carry the same port as a number.
    EXPECT_EQ(other.RegisterRecords()[0].port, "COM3");
    EXPECT_EQ(other.serial.LastOptions()->port, 3);
}

// The unit model, with Ctrl-C pressed as its n-th block frame arrives.
class CtrlCAtBlock : public platform::SerialPeer {
  public:
    CtrlCAtBlock(UnitModel& unit, size_t n) : unit_(unit), n_(n) {}
    void OnOpen() override { unit_.OnOpen(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        // The unit takes the bytes first, so the n-th block is already in its count when the
        // signal is raised. std::raise returns after the handler has run, so the stop is noted
        // before the program goes on to wait for the reply.
        unit_.OnBytes(bytes, line);
        // The count stays at n or above from then on; the flag keeps later bytes from raising the
        // signal again.
        if (!raised_ && unit_.BlockAddresses().size() >= n_) {
            raised_ = true;
            std::raise(SIGINT);
        }
    }

  private:
    // A reference, not a copy: the test goes on using the same unit, which must outlive this peer.
    UnitModel& unit_;
    size_t n_;
    bool raised_ = false;
};

TEST(EngtermDownloadMode, CtrlCStopsBetweenFramesAndSaysWhere) {
    EngtermScenario s;
    s.site.registerAt = {};
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(36 * 128)));
    // The sixth block frame is block 5, as blocks count from 0.
    CtrlCAtBlock peer(s.unit, 6);
    s.serial.SetPeer(&peer);
    ModeRun run;
    {
        // Must be in place before the run: without a handler SIGINT would end the whole test
        // program.
        platform::StopSignalsCaught signals;
        run = Download(s, {"C", "CHAN"});
    }
    { platform::StopSignalsCaught clear; }  // the flag the signal left, for the tests after
    // 128 + 2, the shell's usual status for a program ended by SIGINT.
    EXPECT_EQ(run.status, 130);
    const std::string last =
        "CHAN.SRF: download stopped by Ctrl-C at block 5 (5 blocks sent O.K) - the unit's state "
        "is unknown";
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{last}) << run.err;
    // Stopped at the wait for block 5's reply: no frame after it, the port closed.
    EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), 6u);
    // The last frame is a block: an interrupted download sends no end frame, whereas one stopped
    // by a bad reply does.
    EXPECT_EQ(Frames(s.serial.Sent()).back().type, WireFrame::kBlock);
    EXPECT_FALSE(s.serial.IsOpen());
    const std::vector<reg::Record> records = s.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, "interrupted");
    EXPECT_EQ(records[0].payloads, "H\nblocks 6");
    EXPECT_EQ(records[0].shown, last);
}

}  // namespace
}  // namespace vtr::test
