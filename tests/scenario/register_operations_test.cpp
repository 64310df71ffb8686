// The register's record of every operation that talks to a radio or unit, other than the
// programming run: the read, mobprog's read of the numbers, the list downloads and reads, and
// engterm's block download. Each run whole against the simulated radio (or the unit model) with
// the default SQLite register in the working directory: one record for each operation, with its
// result, what was shown and what was sent; a register that cannot be written is told after the
// operation's own result; with the register off nothing is recorded and the wire is unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "record/sha256.h"
#include "tests/scenario/engterm_harness.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/list_helpers.h"

namespace vtr::test {
namespace {

using Bytes = std::vector<uint8_t>;
using radio::UnitModel;

// The lines of a record's payloads.
std::vector<std::string> Lines(const std::string& text) {
    // Splits at each newline, so a payload text counts as newlines plus one: "a\nb" gives two
    // lines. The callers use that count as the number of frames the record tells of.
    std::vector<std::string> out;
    // Without this, an empty text would come back as one empty line, and a record with no payload
    // would look like a record with one frame.
    if (text.empty()) return out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    // What follows the last newline is added even when it is empty. A record that ended in a
    // newline would thus give 100 lines for 99 entries and fail the size checks.
    out.push_back(text.substr(from));
    return out;
}

// The bytes that came in from the simulated port, as a string built from a range, so that zero
// bytes do not cut it short and it can be compared with a record's backup.
std::string Received(const Scenario& s) {
    return std::string(s.serial.Received().begin(), s.serial.Received().end());
}

// A ".QDL" file with entry 1 set.
std::string QdlFile(const std::string& first) {
    std::string out;
    for (int n = 1; n <= 99; ++n) {
        // Three digits, a space and the closing zero take 5 of the 8 bytes.
        char number[8];
        std::snprintf(number, sizeof number, "%03d ", n);
        // An entry without digits still gets its line. QdlFile("1") starts "001 1\r\n002 \r\n" and
        // runs on to 099.
        out += number + (n == 1 ? first : std::string()) + "\r\n";
    }
    return out;
}

// The alternative network table of network 2 national 2/5/3 and networks 3-7 regional 7F/4/4.
const std::string kAltForm = "82537F447F447F447F447F44";
// Four lines for each network, 2 to 7, which the download turns into four hex digits each. Network
// 2 has 1, 5, 3, 2: the 1 sets the top bit over the 2, giving 82, then 53. The others have 0, 4,
// 4, 127: no top bit, 127 is 7F, then 44. Keep this in step with kAltForm.
std::string AltFile() {
    std::string f = " 1 \r\n 5 \r\n 3 \r\n 2 \r\n";
    for (int n = 3; n <= 7; ++n) f += " 0 \r\n 4 \r\n 4 \r\n 127 \r\n";
    return f;
}

// A programmer with the default register, a network file and its radio, which can be made to
// fall silent.
struct Registered : FleetFixture {
    // An empty setting selects the default register. A plain FleetFixture runs with the register
    // off, which the on/off comparison below relies on.
    explicit Registered(bool mobile) : FleetFixture(mobile) { s.site.registerAt = {}; }
    // Puts a wrapper between the port and the radio that lets the given number of frames through.
    // With 3, entries 1 to 3 of a list read are answered and the request for entry 4 is not. Call
    // it before the run.
    void FallSilentAfter(int frames) {
        // The port gets only a bare pointer, so the fixture keeps the wrapper alive for the length
        // of the run.
        silent = std::make_unique<FallsSilent>(radio, frames);
        s.serial.SetPeer(silent.get());
    }
    std::unique_ptr<FallsSilent> silent;
};

// One row of the table below: how to prepare the radio and files, the keys to type, and the record
// that must come of it.
struct OperationCase {
    std::string name;
    bool mobile;
    std::function<void(Registered&)> setup;  // before the run
    std::string keys;
    std::string operation, result;
    // No value means the shown text is not compared. An empty string is a stricter demand: the
    // record must say that nothing was shown.
    std::optional<std::string> shown;
    std::function<void(const Registered&, const reg::Record&)> check;  // more of the record
};

// One case run whole: exactly one record, of the operation, with its result and fields.
void RunOperation(const OperationCase& c) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, with its own register, so that the count of one record below
    // cannot include records of an earlier case.
    Registered b(c.mobile);
    // Faults and files must be in place before the keys run, since the whole operation takes place
    // inside Run.
    c.setup(b);
    b.s.Run(c.keys);
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    // A failed ASSERT leaves only this function, so the remaining cases of the table still run. It
    // also guards the access to records[0].
    ASSERT_EQ(records.size(), 1u) << b.s.Dump();
    const reg::Record& r = records[0];
    EXPECT_EQ(r.operation, c.operation);
    EXPECT_EQ(r.result, c.result);
    if (c.shown) {
        EXPECT_EQ(r.shown, *c.shown);
    }
    EXPECT_EQ(r.program, c.mobile ? "mobprog" : "portprog");
    EXPECT_EQ(r.port, "COM1");
    EXPECT_EQ(r.device, b.s.site.com[0]);
    // The identifier differs from run to run, so only the length of its text form is checked: 32
    // hex digits and 4 hyphens.
    EXPECT_EQ(r.uuid.size(), 36u);
    c.check(b, r);
    EXPECT_EQ(b.s.CloseRegistry(), "");
}

TEST(RegisterOperations, EachOperationWritesOneRecord) {
    // For cases where the radio answers normally and no file is needed beforehand.
    auto none = [](Registered&) {};
    // For cases where the result and shown text already say enough.
    auto nothingMore = [](const Registered&, const reg::Record&) {};
    const std::vector<OperationCase> cases = {
        {"portprog read", false, none, "RR", "read", "ok", "",
         [](const Registered& b, const reg::Record& r) {
             EXPECT_EQ(r.serial, "123456");
             EXPECT_EQ(r.radioVersion, "0207");
             EXPECT_EQ(r.prefix, 100);
             EXPECT_EQ(r.ident, 1234);
             // The image reply as read: the last reply received, STX to ETX.
             const std::string got = Received(b.s);
             // Needed before the next two checks. An empty backup would match the empty tail of
             // the received bytes and pass, and front() on it would be undefined.
             ASSERT_GT(r.backup.size(), 200u);
             // Compares the backup with the tail of all that was received. If 300 bytes came in
             // and the backup has 250, the comparison starts at byte 50. Identity bytes received
             // earlier are thereby left out.
             EXPECT_EQ(got.substr(got.size() - r.backup.size()), r.backup);
             EXPECT_EQ(r.backup.front(), '\x02');
             EXPECT_EQ(r.payloads, "");
             EXPECT_EQ(r.fleetFile, "");
         }},
        {"portprog read, radio silent", false, [](Registered& b) { b.radio.faults.silent = "R"; },
         "R{ESC}", "read", "no-reply", "Portable did not reply",
         [](const Registered&, const reg::Record& r) {
             // With the first request unanswered there is no identity to take a serial number
             // from, and no image to back up.
             EXPECT_EQ(r.serial, "");
             EXPECT_EQ(r.backup, "");
             // The ident is optional, so a number that was not read differs from one read as 0.
             EXPECT_FALSE(r.ident.has_value());
         }},
        {"portprog read, image silent: the serial number of the identity kept", false,
         [](Registered& b) { b.radio.faults.silent = "A"; }, "R{ESC}", "read", "no-reply",
         "Portable did not reply",
         [](const Registered&, const reg::Record& r) {
             // The identity is answered before the image is asked for, so the serial number is
             // known when the image fails to come.
             EXPECT_EQ(r.serial, "123456");
             // The prefix comes from the image, not the identity, so here it must stay unset.
             EXPECT_FALSE(r.prefix.has_value());
         }},
        {"portprog read, port fails while the reply is awaited", false,
         [](Registered& b) { b.s.serial.FailRead(57); }, "R{ESC}", "read", "port error 57",
         std::nullopt, nothingMore},
        {"mobprog read", true, none, "RR", "read", "ok", "",
         [](const Registered&, const reg::Record& r) {
             EXPECT_EQ(r.program, "mobprog");
             EXPECT_EQ(r.serial, "654321");
             EXPECT_EQ(r.radioVersion, "0112");
             EXPECT_EQ(r.prefix, 100);
             EXPECT_EQ(r.ident, 1234);
         }},
        {"mobprog read, unformatted", true,
         [](Registered& b) { b.radio.State().unformatted = true; }, "R{ESC}", "read", "ok",
         "UNFORMATTED EEROM",
         [](const Registered&, const reg::Record& r) { EXPECT_EQ(r.backup.size(), 5u); }},
        {"mobprog read numbers", true, [](Registered& b) { b.WriteFleet(SampleFleet()); },
         kToBoxes + "RN", "read-numbers", "ok", "",
         [](const Registered&, const reg::Record& r) {
             EXPECT_EQ(r.serial, "654321");
             EXPECT_EQ(r.radioVersion, "0112");
             EXPECT_EQ(r.prefix, 100);
             EXPECT_EQ(r.ident, 1234);
             // Although only the numbers are wanted, the record keeps the whole image as backup.
             EXPECT_GT(r.backup.size(), 200u);
         }},
        {"mobprog read numbers, mobile silent", true,
         [](Registered& b) {
             b.WriteFleet(SampleFleet());
             b.radio.faults.silent = "A";
         },
         kToBoxes + "R{ESC}", "read-numbers", "no-reply", "Mobile did not reply ", nothingMore},
        {"quickdial download of the saved list", false, none, "QQD1\rE12*34\r{ESC}{ESC}SDN{ESC}",
         "quickdial-download", "ok", "That sent O.K - Send quickdial to another portable (y/n)",
         [](const Registered& b, const reg::Record& r) {
             EXPECT_EQ(r.fleetFile, "QD1.QDL");
             // The keys save the list (S) before sending it (D), so what was sent is what the file
             // holds and the record may carry the file's hash.
             EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("QD1.QDL")));
             const std::vector<std::string> lines = Lines(r.payloads);
             // One frame for each entry, empty ones included. Splitting at newlines works because
             // the entry number carries the top bit: entry 10 is sent as 8A, not as the newline
             // 0A.
             ASSERT_EQ(lines.size(), 99u);
             // Entry 1 is 80 + 1 = 81, its five characters 80 + 5 = 85, and the number is padded
             // on the left to 21: 16 spaces and "12*34", with the star sent as 0B. The literal is
             // split because a hex escape would otherwise take in the digits 34.
             EXPECT_EQ(lines[0], "U \x81\x85" + std::string(16, ' ') + "12\x0b" + "34");
             // The last entry: 99 is hex 63, so 80 + 63 = E3. Its length is 0, sent as 80, and all
             // 21 places are spaces.
             EXPECT_EQ(lines[98], "U \xe3\x80" + std::string(21, ' '));
         }},
        {"quickdial download refused, list not saved", false,
         [](Registered& b) { Refuse(b.radio, 'U', '3'); }, "QQD1\rE55\r{ESC}{ESC}D{ESC}",
         "quickdial-download", "status 3", "sumcheck error",
         [](const Registered&, const reg::Record& r) {
             EXPECT_EQ(r.fleetFile, "QD1.QDL");
             EXPECT_EQ(r.fleetSha256, "");  // sent from no file
             // The refusal of the first entry ends the download, and the refused frame is still in
             // the record.
             EXPECT_EQ(Lines(r.payloads).size(), 1u);
         }},
        {"quickdial download of a list changed since it was read", false,
         [](Registered& b) { b.s.WriteFile("QD1.QDL", QdlFile("1")); }, "QQD1\rE2\r{ESC}{ESC}DN",
         "quickdial-download", "ok", std::nullopt,
         [](const Registered&, const reg::Record& r) {
             // The list's name is kept, but the edit after reading makes the sent list differ from
             // the file on disk. A hash of that file would vouch for something that was not sent,
             // so it is left empty.
             EXPECT_EQ(r.fleetFile, "QD1.QDL");
             EXPECT_EQ(r.fleetSha256, "");
         }},
        {"quickdial read", false, none, "QQD1\rU", "quickdial-read", "ok", "",
         [](const Registered&, const reg::Record& r) {
             const std::vector<std::string> lines = Lines(r.payloads);
             ASSERT_EQ(lines.size(), 99u);
             // A read request carries only the entry number: index 41 is entry 42, hex 2A, and 80
             // + 2A = AA.
             EXPECT_EQ(lines[41], "V \xaa");
             EXPECT_EQ(r.fleetFile, "");  // nothing is sent from the file
         }},
        {"quickdial read, radio silent at entry 4", false,
         [](Registered& b) { b.FallSilentAfter(3); }, "QQD1\rU{ESC}", "quickdial-read", "no-reply",
         "Portable did not reply",
         [](const Registered&, const reg::Record& r) { EXPECT_EQ(Lines(r.payloads).size(), 4u); }},
        {"directory text download", false, none, "EDT1\rDN{ESC}", "dirtext-download", "ok",
         "That sent O.K - Send text to another portable (y/n)",
         [](const Registered&, const reg::Record& r) {
             EXPECT_EQ(r.fleetFile, "DT1.DRT");
             ASSERT_EQ(Lines(r.payloads).size(), 1u);
             // Seven characters: the command letter, a space, the byte B4 and "DR01". The literal
             // is in two parts because D is a hex digit and would be taken into the escape.
             EXPECT_EQ(r.payloads.substr(0, 7),
                       "X \xb4"
                       "DR01");
             // The command letter and the space, then 128 bytes of text block.
             EXPECT_EQ(r.payloads.size(), 2u + 128u);
         }},
        {"directory text download refused", false, [](Registered& b) { Refuse(b.radio, 'X', '5'); },
         "EDT1\rD{ESC}", "dirtext-download", "status 5", "illegal or faulty eerom", nothingMore},
        {"directory text download, radio silent", false,
         [](Registered& b) { Refuse(b.radio, 'X', 0); }, "EDT1\rD{ESC}", "dirtext-download",
         "no-reply", "Portable did not reply  ", nothingMore},
        {"alternative networks download", false,
         [](Registered& b) { b.s.WriteFile("NET1.ATL", AltFile()); }, "ANET1\rD", "alt-download",
         "ok", "=======DOWNLOADING ALTERNATIVE NET/OPID's=======",
         [](const Registered& b, const reg::Record& r) {
             EXPECT_EQ(r.fleetFile, "NET1.ATL");
             EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("NET1.ATL")));
             // The six networks of AltFile in order, 24 hex digits, followed by the closing 5AA5.
             EXPECT_EQ(r.payloads, "W " + kAltForm + "5AA5");
         }},
        {"alternative networks download, radio silent", false,
         [](Registered& b) {
             // Without the file there would be no table to send. Refuse with 0 makes the radio
             // give no answer at all, while a digit makes it answer with that status.
             b.s.WriteFile("NET1.ATL", AltFile());
             Refuse(b.radio, 'W', 0);
         },
         "ANET1\rD{ESC}", "alt-download", "no-reply", "indeterminate error", nothingMore},
        {"alternative networks download refused", false,
         [](Registered& b) {
             // The operator sees the same "indeterminate error" here as for a silent radio. Only
             // the record's result tells the two apart.
             b.s.WriteFile("NET1.ATL", AltFile());
             Refuse(b.radio, 'W', '3');
         },
         "ANET1\rD{ESC}", "alt-download", "status 3", "indeterminate error", nothingMore},
        {"alternative networks read", false,
         [](Registered& b) { b.radio.State().altNetworks = kAltForm + "5AA5"; }, "ANET2\rU",
         "alt-read", "ok", "",
         [](const Registered&, const reg::Record& r) {
             EXPECT_EQ(r.payloads, "");  // L carries no payload
             EXPECT_EQ(r.fleetFile, "");
         }},
        {"alternative networks read, radio silent", false,
         [](Registered& b) { Refuse(b.radio, 'L', 0); }, "ANET2\rU{ESC}", "alt-read", "no-reply",
         std::nullopt, nothingMore},
        {"open channels download", false, none, "ODEMO12\rCH1\rD", "opc-download", "ok",
         "  ********** PROGRAMMING OPEN CHANNELS please wait **********",
         [](const Registered& b, const reg::Record& r) {
             EXPECT_EQ(r.fleetFile, "CH1.OPC");
             // Ensures there is a frame to compare with, and that the table went out in one piece.
             ASSERT_EQ(b.radio.frames.size(), 1u);
             // Compared with what the simulated radio received, so the record is held to the wire
             // and not to a fixed text.
             EXPECT_EQ(r.payloads, "S " + b.radio.frames[0].payload);
         }},
        {"open channels download refused", false, [](Registered& b) { Refuse(b.radio, 'S', '4'); },
         "ODEMO12\rCH1\rD{ESC}", "opc-download", "status 4", std::nullopt, nothingMore},
        {"open channels download, radio silent", false,
         [](Registered& b) { Refuse(b.radio, 'S', 0); }, "ODEMO12\rCH1\rD{ESC}", "opc-download",
         "no-reply", "Portable did not reply", nothingMore},
    };
    for (const OperationCase& c : cases) RunOperation(c);
}

// Answering Y at the prompt sends the list to one more radio. DYN is therefore two downloads and
// DYYN three, each with a record of its own, in the order sent.
TEST(RegisterOperations, EachRadioOfAListDownloadIsOneRecord) {
    Registered b(false);
    b.s.Run("QQD1\rDYN{ESC}EDT1\rDYYN{ESC}");
    std::vector<std::string> operations;
    for (const reg::Record& r : b.s.RegisterRecords())
        operations.push_back(r.operation + " " + r.result);
    EXPECT_EQ(operations, (std::vector<std::string>{"quickdial-download ok",
                                                    "quickdial-download ok", "dirtext-download ok",
                                                    "dirtext-download ok", "dirtext-download ok"}));
}

// An operator may switch off at the prompt, so the record must already be there when it appears.
TEST(RegisterOperations, RecordIsWrittenBeforeTheSuccessPrompt) {
    // The keys end while the prompt for the next radio waits.
    for (const std::string keys : {"QQD1\rD", "EDT1\rD"}) {
        SCOPED_TRACE(keys);
        Registered b(false);
        b.s.Run(keys);
        // The 15 characters that the quickdial and text prompts have in common.
        EXPECT_EQ(b.s.Text(23, 2, 15), "That sent O.K -") << b.s.Dump();
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].result, "ok");
    }
    // engterm has a harness of its own, so the default register is set here by hand.
    EngtermScenario t;
    t.site.registerAt = {};
    t.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(200)));
    t.Run("cchan\r");
    EXPECT_EQ(t.Text(23, 2, 29), "That sent O.K - Press any Key") << t.Dump();
    const std::vector<reg::Record> records = t.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, "ok");
}

TEST(RegisterOperations, UnwrittenRecordIsToldAfterTheOperationsResult) {
    // A register whose directory does not exist: the record waits in the spool, and the
    // operator is told after the read screen, before its prompt.
    FleetFixture b(false);
    // SQLite can create a missing database file but not a missing directory, so opening this
    // register fails.
    b.s.site.registerAt = {frame::RegisterSetting::Kind::kSqlite,
                           b.s.dir.Path() + "/missing/register.db"};
    b.s.Run("{ESC}R");
    // Only the fixed 34 characters are compared; the reason that follows is left out.
    EXPECT_EQ(b.s.Row(24).substr(0, 34), "MISTAKE -  Register not written - ") << b.s.Dump();
    EXPECT_EQ(b.s.Text(4, 66, 6), "123456");  // the result stays on the screen behind it
    // The box must come before the prompt, so at this point the prompt may not have been on the
    // screen at any time.
    EXPECT_FALSE(b.s.Seen(23, 2, "[R]eturn to main menu"));
    b.s.CloseRegistry();
    // The same run with one more {ESC}, which closes the box and lets the prompt through.
    FleetFixture c(false);
    c.s.site.registerAt = b.s.site.registerAt;
    c.s.Run("{ESC}R{ESC}");
    EXPECT_EQ(c.s.Text(23, 2, 21), "[R]eturn to main menu") << c.s.Dump();
    // The record is not lost: it is kept in the spool file in the working directory.
    EXPECT_TRUE(c.s.HasFile("register.spool"));

    // A failure: its own mistake first, the register's after it.
    FleetFixture d(false);
    d.s.site.registerAt = b.s.site.registerAt;
    Refuse(d.radio, 'X', 0);
    // The keys end at the first box, which must be the download's own mistake.
    d.s.Run("{ESC}EDT1\rD");
    EXPECT_EQ(MistakeRow(d.s, "Portable did not reply  "), Mistake("Portable did not reply  "));
    // The same keys and one {ESC} more: closing the first box brings up the register's.
    d.s.Run("{ESC}EDT1\rD{ESC}");
    EXPECT_EQ(d.s.Row(24).substr(0, 34), "MISTAKE -  Register not written - ") << d.s.Dump();
}

TEST(RegisterOperations, RegisterOffRecordsNothingAndSendsTheSame) {
    // Edits, saves and sends a list, then reads the radio: two operations, hence two records with
    // the register on.
    const std::string keys = "QQD1\rE12*34\r{ESC}{ESC}SDN{ESC}RR";
    Registered on(false);
    FleetFixture off(false);
    on.s.Run(keys);
    off.s.Run(keys);
    EXPECT_EQ(on.s.RegisterRecords().size(), 2u);
    EXPECT_FALSE(off.s.HasFile("register.db"));
    EXPECT_FALSE(off.s.HasFile("register.spool"));
    // Bytes on the wire, the final screen and the number of port openings must all agree, so that
    // recording cannot disturb the radio's side.
    EXPECT_EQ(off.Wire(), on.Wire());
    EXPECT_EQ(off.s.Dump(), on.s.Dump());
    EXPECT_EQ(off.s.serial.OpenCount(), on.s.serial.OpenCount());
}

// engterm's download: one record with the S-record file, the start frame and the number of
// block frames sent, whatever the unit said.
TEST(RegisterOperations, EngtermDownloadWritesOneRecord) {
    struct Case {
        std::string name;
        std::function<void(EngtermScenario&)> fault;
        std::string escapes;  // one for each mistake box
        std::string result;
        std::string payloads;
        std::optional<std::string> shown;
    };
    // Blocks count from 0, and a fault number is the block number plus one: fault 5 hits block 4,
    // by which time five blocks have gone out, the refused one included. Fault 0 hits the end
    // frame, after all 36 blocks. The H line in the payloads stands for the start frame.
    const std::vector<Case> cases = {
        {"every block accepted", [](EngtermScenario&) {}, "", "ok", "H\nblocks 36",
         "That sent O.K - Press any Key"},
        {"refused at block 4",
         [](EngtermScenario& s) { s.unit.SetFault(5, UnitModel::Status('5')); }, "{ESC}",
         "stopped 4", "H\nblocks 5", "Download stopped at Block 4 - not complete"},
        {"unit silent at block 2",
         [](EngtermScenario& s) { s.unit.SetFault(3, UnitModel::Silence()); }, "{ESC}{ESC}",
         "stopped 2", "H\nblocks 3", "Download stopped at Block 2 - not complete"},
        {"end frame silent", [](EngtermScenario& s) { s.unit.SetFault(0, UnitModel::Silence()); },
         "{ESC}{ESC}", "no-reply", "H\nblocks 36", "Unit did not reply"},
        {"end frame refused",
         [](EngtermScenario& s) { s.unit.SetFault(0, UnitModel::Status('7')); }, "{ESC}",
         "status 7", "H\nblocks 36", "Error Code 7 Received"},
        {"the port fails at each read", [](EngtermScenario& s) { s.serial.FailRead(57); },
         "{ESC}{ESC}{ESC}{ESC}{ESC}", "port error 57", "H\nblocks 1", std::nullopt},
    };
    // 4608 bytes, exactly 36 blocks of 128, which gives the "blocks 36" above.
    const Bytes data = Pattern(36 * 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngtermScenario s;
        s.site.registerAt = {};
        s.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
        c.fault(s);
        s.Run("cchan\r" + c.escapes);
        const std::vector<reg::Record> records = s.RegisterRecords();
        // EXPECT and continue, not ASSERT: the loop is in the test body itself, where an ASSERT
        // would end the test and leave the later cases unrun.
        EXPECT_EQ(records.size(), 1u) << s.Dump();
        if (records.size() != 1) continue;
        const reg::Record& r = records[0];
        EXPECT_EQ(r.operation, "engterm-download");
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.payloads, c.payloads);
        if (c.shown) {
            EXPECT_EQ(r.shown, *c.shown);
        }
        EXPECT_EQ(r.program, "engterm");
        EXPECT_EQ(r.version, "1.00");
        EXPECT_EQ(r.port, "COM1");
        EXPECT_EQ(r.fleetFile, "CHAN.SRF");
        // The hash is of the whole file, also when the download stopped partway; the block count
        // tells how much of it was sent.
        EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(s.ReadFile("CHAN.SRF")));
    }

    // A device time-out ends the program in the middle: the record is written before it ends.
    EngtermScenario cable;
    cable.site.registerAt = {};
    cable.WriteFile("CHAN.SRF", SRecords(0x8E00, data));
    // Error 24 ends the program, unlike error 57 in the table, which leads to mistake boxes and a
    // normal return.
    cable.serial.FailRead(24);
    EXPECT_EQ(cable.Run("cchan\r{ESC}"), EngtermScenario::End::kCableNotConnected);
    const std::vector<reg::Record> ended = cable.RegisterRecords();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].result, "port error 24");
    EXPECT_EQ(ended[0].shown, "Mobile Cable not Connected");
    EXPECT_EQ(ended[0].payloads, "H\nblocks 1");

    // A file that fails to load is not sent, and nothing is recorded.
    EngtermScenario bad;
    bad.site.registerAt = {};
    // Both lines have correct checksums, but the S5 record counts three data records and the file
    // has none.
    bad.WriteFile("BAD.SRF", "S00600004844521B\r\nS5030003F9\r\n");
    bad.Run("cbad\r{ESC}");
    EXPECT_TRUE(bad.serial.Sent().empty());
    EXPECT_TRUE(bad.RegisterRecords().empty());
}

// The download succeeds but its record cannot be written. The first run stops at the register's
// box; the second closes it with one more {ESC} and must find the success message in place.
TEST(RegisterOperations, EngtermUnwrittenRecordIsToldInItsOwnBox) {
    EngtermScenario s;
    s.site.registerAt = {frame::RegisterSetting::Kind::kSqlite,
                         s.dir.Path() + "/missing/register.db"};
    s.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(200)));
    s.Run("{ESC}cchan\r");
    // engterm writes one space after the first hyphen where portprog writes two, hence 33
    // characters here and not 34.
    EXPECT_EQ(s.Row(24).substr(0, 33), "MISTAKE - Register not written - ") << s.Dump();
    EngtermScenario t;
    t.site.registerAt = s.site.registerAt;
    t.WriteFile("CHAN.SRF", SRecords(0x8E00, Pattern(200)));
    t.Run("{ESC}cchan\r{ESC}");
    EXPECT_EQ(t.Text(23, 2, 29), "That sent O.K - Press any Key") << t.Dump();
}

}  // namespace
}  // namespace vtr::test
