// engterm's downloads into the engineering unit model: the frames on the wire, the unit's
// memory afterwards, the replies and their verdicts, load failures and the diagnostic line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "tests/scenario/engterm_harness.h"

namespace vtr::test {
namespace {

using Bytes = std::vector<uint8_t>;
using radio::UnitModel;

const std::string kSentOk = "That sent O.K - Press any Key [ ]";

bool AtMenuPrompt(const EngtermScenario& s) {
    return s.Text(23, 1, 17) == " Enter Option [ ]";
}
std::string Box(const std::string& text) {
    return "MISTAKE - " + text + " - press <ESC> ";
}

// The expected image of a window: the blank value where the file has no bytes.
Bytes Window(int first, int last, int address, const Bytes& bytes) {
    Bytes w(static_cast<size_t>((last - first + 1) * 128), 0xFF);
    for (size_t i = 0; i < bytes.size(); ++i) {
        long at = address + static_cast<long>(i) - first * 128;
        if (at >= 0 && at < static_cast<long>(w.size())) w[static_cast<size_t>(at)] = bytes[i];
    }
    return w;
}

Bytes UnitMemory(const EngtermScenario& s, int first, int last) {
    const auto& m = s.unit.Memory();
    return Bytes(m.begin() + first * 128, m.begin() + (last + 1) * 128);
}

std::vector<int> Addresses(int start, int count) {
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back(start + 128 * k);
    return out;
}

TEST(EngtermDownload, ChannelTableSendsAllThirtySixBlocks) {
    EngtermScenario s;
    // Two blocks of data; the other 34 blocks of the window stay blank and are sent all the same.
    const Bytes data = Pattern(200);
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
    s.Run("cchan\r");
    EXPECT_EQ(s.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk) << s.Dump();
    // While the file was read the spinner turned at column 25.
    EXPECT_TRUE(s.Seen(17, 10, "Reading File   "));
    EXPECT_TRUE(s.Seen(17, 25, "-"));
    EXPECT_TRUE(s.Seen(17, 25, "\\"));

    const std::vector<WireFrame> frames = Frames(s.serial.Sent());
    ASSERT_EQ(frames.size(), 38u);
    EXPECT_EQ(frames.front().bytes, (Bytes{0x02, 0x48, 0x03}));
    EXPECT_EQ(frames.back().bytes, (Bytes{0x02, 0x00}));
    EXPECT_EQ(BlockAddresses(s.serial.Sent()), Addresses(0x8E00, 36));
    // Block 1 (0x8E80): bytes 128-199 of the file, then blanks; checksum not complemented.
    const Bytes& b1 = frames[2].bytes;
    ASSERT_EQ(b1.size(), 133u);
    unsigned sum = 0x8E + 0x80;
    for (int i = 0; i < 128; ++i) {
        uint8_t want = i < 72 ? data[128 + static_cast<size_t>(i)] : 0xFF;
        EXPECT_EQ(b1[4 + static_cast<size_t>(i)], want) << i;
        sum += want;
    }
    EXPECT_EQ(b1[132], sum % 256);
    EXPECT_EQ(s.unit.BadChecksums(), 0);
    EXPECT_EQ(UnitMemory(s, 284, 319), Window(284, 319, 0x8E00, data));
    EXPECT_FALSE(s.serial.IsOpen());
    // The progress bar is full and the last block's number stands before it.
    EXPECT_EQ(s.Text(17, 10, 10), "Block - 35");
    EXPECT_EQ(s.screen.At(17, 25).ch, 219);
    EXPECT_EQ(s.screen.At(17, 74).ch, 219);

    // Any key ends the prompt; the menu is asked again with the option's screen behind it.
    EngtermScenario again;
    again.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
    again.Run("cchan\rz");
    EXPECT_TRUE(AtMenuPrompt(again));
    EXPECT_EQ(again.Text(3, 30, 22), "DOWNLOAD CHANNEL TABLE");
    EXPECT_EQ(again.Text(17, 2, 20), std::string(20, ' '));
}

TEST(EngtermDownload, BlankConfigurationTableSendsOnlyStartAndEnd) {
    EngtermScenario s;
    s.WriteFile("CONF.SRF", SRecords(0x0400, Bytes(256, 0xFF)));
    s.Run("tconf\r");
    EXPECT_EQ(s.serial.Sent(), (Bytes{0x02, 0x48, 0x03, 0x02, 0x00}));
    EXPECT_EQ(s.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk);

    // The verdict is the end reply's: another status shows nothing further.
    EngtermScenario r;
    r.WriteFile("CONF.SRF", SRecords(0x0400, Bytes(256, 0xFF)));
    r.unit.SetFault(0, UnitModel::Status('1'));
    r.Run("tconf\r");
    EXPECT_TRUE(AtMenuPrompt(r)) << r.Dump();
    EXPECT_FALSE(r.Seen(23, 2, "That sent"));
}

TEST(EngtermDownload, TrunkingSoftwareSkipsEmptyBlocks) {
    EngtermScenario s;
    s.unit.SetPace(19200);
    // Blocks 0-9 and 100 and the last block (251) hold data; a record beyond the window
    // (0x9000) goes into the image but is not sent; 0xFF bytes within a block are data too.
    Bytes low = Pattern(1280, 3);
    Bytes mid = Bytes(128, 0xFF);
    mid[127] = 0x00;
    Bytes last = Pattern(128, 9);
    std::string file = "S00600004844521B\r\n";
    for (size_t i = 0; i < low.size(); i += 16)
        file += S1(0x1000 + static_cast<int>(i), Bytes(low.begin() + static_cast<long>(i),
                                                       low.begin() + static_cast<long>(i) + 16)) +
                "\r\n";
    for (size_t i = 0; i < 128; i += 32)
        file +=
            S1(0x1000 + 100 * 128 + static_cast<int>(i),
               Bytes(mid.begin() + static_cast<long>(i), mid.begin() + static_cast<long>(i) + 32)) +
            "\r\n";
    file += S1(0x9000, Pattern(32, 5)) + "\r\n";
    for (size_t i = 0; i < 128; i += 32)
        file += S1(0x8D80 + static_cast<int>(i), Bytes(last.begin() + static_cast<long>(i),
                                                       last.begin() + static_cast<long>(i) + 32)) +
                "\r\n";
    file += "S9030000FC\r\n";
    s.WriteFile("TRUNK.SRF", file);
    s.Run("ntrunk\r");
    EXPECT_EQ(s.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk) << s.Dump();

    std::vector<int> want = Addresses(0x1000, 10);
    want.push_back(0x1000 + 100 * 128);
    want.push_back(0x8D80);
    EXPECT_EQ(BlockAddresses(s.serial.Sent()), want);
    EXPECT_EQ(s.unit.BlockAddresses(), want);

    Bytes expected = Window(32, 283, 0x1000, low);
    Bytes w2 = Window(32, 283, 0x1000 + 100 * 128, mid);
    Bytes w3 = Window(32, 283, 0x8D80, last);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (w2[i] != 0xFF) expected[i] = w2[i];
        if (w3[i] != 0xFF) expected[i] = w3[i];
    }
    EXPECT_EQ(UnitMemory(s, 32, 283), expected);
    EXPECT_EQ(s.unit.Memory()[0x9000], 0xFF);  // outside the window: never sent

    // Paced at 19200 baud the 12 frames take their line time, and the clock kept going.
    const double took = s.clock.Elapsed() - 2;  // after the start-up's pause
    EXPECT_GT(took, 12 * 136 * 10.0 / 19200);
    EXPECT_LT(took, 1.5);
    platform::LocalTime now = s.clock.Now();
    char shown[16];
    std::snprintf(shown, sizeof shown, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    EXPECT_EQ(s.Text(1, 70, 8), shown);
}

TEST(EngtermDownload, FullSoftwareWindowPacedKeepsTheClock) {
    EngtermScenario s;
    s.unit.SetPace(19200);
    const Bytes data = Pattern(252 * 128, 2);
    s.WriteFile("FULL.SRF", SRecords(0x1000, data));
    s.Run("nfull\r");
    EXPECT_EQ(s.unit.BlockAddresses().size(), 252u);
    EXPECT_EQ(UnitMemory(s, 32, 283), data);
    // 252 frames of 133 bytes with 3-byte replies at 19200 baud: about 17.9 seconds.
    EXPECT_NEAR(s.clock.Elapsed(),
                2 + 252 * 136 * 10.0 / 19200 + 2 * 10.0 / 19200 + 3 * 10.0 / 19200, 0.05);
    EXPECT_EQ(s.Text(1, 70, 8), "10:30:19");
}

TEST(EngtermDownload, SoftwareHeaderSendsOnlyItsSixteenBlocks) {
    EngtermScenario s;
    // The same software file offered as a header: it loads whole, but only 0x1000-0x17FF goes.
    s.WriteFile("FULL.SRF", SRecords(0x1000, Pattern(40 * 128, 4)));
    s.Run("hfull\r");
    EXPECT_EQ(BlockAddresses(s.serial.Sent()), Addresses(0x1000, 16));
}

TEST(EngtermDownload, SpinnerCountsOnAcrossFiles) {
    // Five lines a file. The counter runs 1-5 through the first file (minus sign and backslash
    // only) and 6-10 through the second (the bar): it is not reset between files.
    const std::string file = SRecords(0x8E00, Pattern(96));
    EngtermScenario once;
    once.WriteFile("CHAN.SRF", file);
    once.Run("cchan\rz");
    EXPECT_TRUE(once.Seen(17, 25, "\\"));
    EXPECT_FALSE(once.Seen(17, 25, "|"));
    EngtermScenario twice;
    twice.WriteFile("CHAN.SRF", file);
    twice.Run("cchan\rzcchan\r");
    EXPECT_EQ(BlockAddresses(twice.serial.Sent()).size(), 72u);
    EXPECT_TRUE(twice.Seen(17, 25, "|"));
}

TEST(EngtermDownload, UnitReplyFaults) {
    const Bytes data = Pattern(36 * 128);
    struct Case {
        std::string name;
        int frame;  // block frame (1 first), 0 the end frame
        UnitModel::Reply reply;
        size_t blocksSent;
        std::vector<std::string> boxes;  // in order, each closed by ESC
        bool sentOk;
        double minSeconds;  // of virtual time for the download
    };
    const std::vector<Case> cases = {
        {"silent block",
         3,
         UnitModel::Silence(),
         3,
         {"Unit did not reply", "Download stopped at Block 2 - not complete"},
         false,
         3.0},
        {"status 7",
         2,
         UnitModel::Status('7'),
         2,
         {"Error Code 7 Received", "Download stopped at Block 1 - not complete"},
         false,
         0},
        {"other status: silent refusal",
         5,
         UnitModel::Status('5'),
         5,
         {"Download stopped at Block 4 - not complete"},
         false,
         0},
        {"three characters, no ETX: the full wait, then the status",
         1,
         UnitModel::Pieces({{0x02, '0', '0'}}),
         36,
         {},
         true,
         3.0},
        {"a reply in two pieces, the first without ETX",
         1,
         UnitModel::Pieces({{0x02, '0'}, {0x03}}, 0.5),
         36,
         {},
         true,
         0.5},
        {"too short",
         4,
         UnitModel::Pieces({{'0', 0x03}}),
         4,
         {"Unit did not reply", "Download stopped at Block 3 - not complete"},
         false,
         0},
        {"4 characters to the end frame",
         0,
         UnitModel::Pieces({{0x02, '0', '0', 0x03}}),
         36,
         {"Unknown Reply from Unit"},
         false,
         0},
        {"end frame silent: reported twice",
         0,
         UnitModel::Silence(),
         36,
         {"Unit did not reply", "Unit did not reply"},
         false,
         3.0},
        {"status 7 to the end frame",
         0,
         UnitModel::Status('7'),
         36,
         {"Error Code 7 Received"},
         false,
         0},
        // The rest of a split reply is read as the start of the next reply.
        {"last block's reply in two pieces, the first ending with ETX",
         36,
         UnitModel::Pieces({{0x02, '0', 0x03}, {'0', '0'}}),
         36,
         {"Unknown Reply from Unit"},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string escapes;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EngtermScenario s;
            s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
            s.unit.SetFault(c.frame, c.reply);
            s.Run("cchan\r" + escapes);
            EXPECT_EQ(s.Row(24).substr(0, Box(c.boxes[i]).size()), Box(c.boxes[i])) << i;
            escapes += "{ESC}";
        }
        EngtermScenario s;
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        s.unit.SetFault(c.frame, c.reply);
        s.Run("cchan\r" + escapes);
        EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), c.blocksSent);
        const std::vector<WireFrame> frames = Frames(s.serial.Sent());
        EXPECT_EQ(frames.back().type, WireFrame::kEnd);  // the end frame follows an early stop too
        if (c.sentOk)
            EXPECT_EQ(s.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk) << s.Dump();
        else
            EXPECT_TRUE(AtMenuPrompt(s)) << s.Dump();
        EXPECT_GE(s.clock.Elapsed() - 2, c.minSeconds);
    }
}

TEST(EngtermDownload, LoadFailureSendsNothing) {
    struct Case {
        std::string tail;  // after two good records
        std::string box;
    };
    const std::vector<Case> cases = {
        {S1(0x8E40, Pattern(32)).substr(0, 70) + "00\r\n",
         "Checksum error in line 4 - file not sent"},
        {"S5030003F9\r\n", "Wrong S5 record count in line 4 - file not sent"},
        {"S604000001FA\r\n", "Wrong S6 record count in line 4 - file not sent"},
        {"\r\n", "Bad record in line 4 - file not sent"},
        {"S4030000FC\r\n", "Bad record in line 4 - file not sent"},
        {"S2080010000102E4\r\n", "24-bit S2 record in line 4 - file not sent"},
        {"S30800100000010203E1\r\n", "32-bit S3 record in line 4 - file not sent"},
        {"S804008E006D\r\n", "24-bit S8 record in line 4 - file not sent"},
    };
    for (const Case& c : cases) {
        EngtermScenario s;
        std::string file = "S00600004844521B\r\n" + S1(0x8E00, Pattern(32)) + "\r\n" +
                           S1(0x8E20, Pattern(32)) + "\r\n" + c.tail + S1(0x8E60, Pattern(32)) +
                           "\r\nS9030000FC\r\n";
        s.WriteFile("BAD.SRF", file);
        s.Run("cbad\r");
        EXPECT_EQ(s.Row(24).substr(0, Box(c.box).size()), Box(c.box)) << s.Dump();
        EngtermScenario after;
        after.WriteFile("BAD.SRF", file);
        after.Run("cbad\r{ESC}");
        EXPECT_TRUE(after.serial.Sent().empty());
        EXPECT_EQ(after.serial.OpenCount(), 1);  // only the main screen's
        EXPECT_TRUE(AtMenuPrompt(after)) << after.Dump();
    }
}

TEST(EngtermDownload, AddressOverflowIsErrorSixAndTheDownloadGoesOn) {
    EngtermScenario s;
    std::string file = S1(0x1000, Pattern(64)) + "\r\n" + S1(0xFFFE, {1, 2, 3, 4}) + "\r\n";
    s.WriteFile("SOFT.SRF", file);
    s.Run("nsoft\r");
    EXPECT_EQ(s.Row(24).substr(0, Box("An error No  6/ 0").size()), Box("An error No  6/ 0"));
    EngtermScenario s2;
    s2.WriteFile("SOFT.SRF", file);
    s2.Run("nsoft\r{ESC}{ESC}");  // one box for each byte beyond 0xFFFF
    EXPECT_EQ(s2.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk) << s2.Dump();
    EXPECT_EQ(BlockAddresses(s2.serial.Sent()), (std::vector<int>{0x1000}));
}

TEST(EngtermDownload, PortFailuresGoThroughTheTrap) {
    EngtermScenario s;
    s.serial.FailRead(57);
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(128)));
    s.Run("cchan\r");
    EXPECT_EQ(s.Row(24).substr(0, 56), Box("Transmit data to the portable failed").substr(0, 56));
    // Each failed read is shown, the reply counts as none, the end frame still goes.
    EngtermScenario t;
    t.serial.FailRead(57);
    t.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(128)));
    t.Run("cchan\r{ESC}{ESC}{ESC}{ESC}{ESC}");
    EXPECT_TRUE(AtMenuPrompt(t)) << t.Dump();
    const std::vector<WireFrame> frames = Frames(t.serial.Sent());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].type, WireFrame::kBlock);
    EXPECT_EQ(frames[2].type, WireFrame::kEnd);
}

TEST(EngtermDownload, DiagnosticSwitch) {
    struct Case {
        std::string tail;
        bool on;
    };
    const Bytes data = Pattern(36 * 128);
    for (const Case& c : {Case{"/zeta", true}, Case{"  /ZETA", true}, Case{"/Zeta", false},
                          Case{"/zeta x", false}, Case{"", false}}) {
        EngtermScenario s;
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        s.Run("cchan\r", c.tail);
        bool bar = false;
        for (const auto& f : s.recorder.frames)
            if (f[16].find(static_cast<char>(177)) != std::string::npos) bar = true;
        EXPECT_EQ(bar, !c.on) << c.tail;
        std::string hex = "8E00";
        for (int i = 1; i <= 15; ++i) {
            char b[4];
            std::snprintf(b, sizeof b, "-%02X", data[static_cast<size_t>(i)]);
            hex += b;
        }
        EXPECT_EQ(s.Seen(17, 22, hex), c.on) << c.tail;
        EXPECT_EQ(BlockAddresses(s.serial.Sent()).size(), 36u);
    }
}

// Files as srec_cat (package srecord) writes them from binary input, made in the test's
// directory with the tool's defaults and with some of its options.
class SrecCat : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v srec_cat >/dev/null 2>&1"), 0)
            << "srec_cat is needed (Debian package srecord; make deps installs it)";
    }
    // `name` from `data` at `offset`, written with the Motorola output `options`.
    void Make(EngtermScenario& s, const Bytes& data, const std::string& name,
              const std::string& options, int offset = 0x8E00) {
        s.WriteFile("data.bin", std::string(data.begin(), data.end()));
        const std::string cmd = "cd '" + s.dir.Path() + "' && srec_cat data.bin -binary -offset " +
                                std::to_string(offset) + " -o " + name + " -motorola " + options;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    const Bytes data = Pattern(36 * 128, 7);
};

TEST_F(SrecCat, ItsFilesAreSentWithOrWithoutTheirCountRecord) {
    struct Case {
        std::string options;
        bool count, end;  // the file has an S5 record, an S9 record
    };
    for (const Case& c : {Case{"", true, false}, Case{"-disable=data-count", false, false},
                          Case{"-line-termination=crlf -execution-start-address=0", true, true}}) {
        SCOPED_TRACE(c.options);
        EngtermScenario s;
        Make(s, data, "TABLE.SRF", c.options);
        const std::string file = s.ReadFile("TABLE.SRF");
        ASSERT_EQ(file.find("\nS5") != std::string::npos, c.count);
        ASSERT_EQ(file.find("\nS9") != std::string::npos, c.end);
        s.Run("ctable\r");
        EXPECT_EQ(s.Text(23, 2, static_cast<int>(kSentOk.size())), kSentOk) << s.Dump();
        // On the wire: the start frame, the 36 blocks of the file as they are, the end frame.
        const std::vector<WireFrame> frames = Frames(s.serial.Sent());
        ASSERT_EQ(frames.size(), 38u);
        EXPECT_EQ(frames.front().type, WireFrame::kStart);
        EXPECT_EQ(frames.back().type, WireFrame::kEnd);
        for (size_t k = 0; k < 36; ++k) {
            const WireFrame& f = frames[k + 1];
            ASSERT_EQ(f.type, WireFrame::kBlock);
            EXPECT_EQ(f.address, 0x8E00 + 128 * static_cast<int>(k));
            EXPECT_EQ(Bytes(f.bytes.begin() + 4, f.bytes.begin() + 132),
                      Bytes(data.begin() + static_cast<long>(128 * k),
                            data.begin() + static_cast<long>(128 * (k + 1))))
                << k;
        }
        EXPECT_EQ(UnitMemory(s, 284, 319), data);
    }
}

TEST_F(SrecCat, AWrongCountOrAWiderRecordSendsNothing) {
    struct Case {
        std::string name;
        std::function<void(SrecCat&, EngtermScenario&)> make;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"a line taken out of its default output: the S5 count in the last line is wrong",
         [](SrecCat& t, EngtermScenario& s) {
             t.Make(s, t.data, "TABLE.SRF", "");
             std::string file = s.ReadFile("TABLE.SRF");
             size_t second = file.find('\n', file.find('\n') + 1);  // after S0 and one S1
             file.erase(second + 1, file.find('\n', second + 1) - second);
             ASSERT_EQ(std::count(file.begin(), file.end(), '\n'), 145);
             s.WriteFile("TABLE.SRF", file);
         },
         "Wrong S5 record count in line 145 - file not sent"},
        {"the table, then a piece above 0xFFFF in 24-bit records",
         [](SrecCat& t, EngtermScenario& s) {
             t.Make(s, t.data, "LOW.SRF", "-disable=data-count");
             t.Make(s, Pattern(64, 3), "HIGH.SRF", "", 0x10000);
             const std::string high = s.ReadFile("HIGH.SRF");
             ASSERT_EQ(high.find("\nS2"), high.find('\n'));  // S0, then S2 records
             s.WriteFile("TABLE.SRF", s.ReadFile("LOW.SRF") + high);
         },
         "24-bit S2 record in line 147 - file not sent"},
        {"the table ending in a 32-bit start address",
         [](SrecCat& t, EngtermScenario& s) {
             t.Make(s, t.data, "LOW.SRF", "-disable=data-count");
             s.WriteFile("TABLE.SRF", s.ReadFile("LOW.SRF") + "S70500008E006C\n");
         },
         "32-bit S7 record in line 146 - file not sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngtermScenario s;
        c.make(*this, s);
        if (HasFatalFailure()) return;
        s.Run("ctable\r");
        EXPECT_EQ(s.Row(24).substr(0, Box(c.box).size()), Box(c.box)) << s.Dump();
        EngtermScenario after;
        c.make(*this, after);
        after.Run("ctable\r{ESC}");
        EXPECT_TRUE(after.serial.Sent().empty());
        EXPECT_EQ(after.serial.OpenCount(), 1);  // only the main screen's
        EXPECT_TRUE(AtMenuPrompt(after)) << after.Dump();
    }
}

}  // namespace
}  // namespace vtr::test
