// The register's record of each programming run, both programmers against the radio model and
// the SQLite register in the test's directory: every field of a good run, each failure's
// result, one record a run (try again, consecutive idents, the dispatcher), portprog's backup of
// the block, the exchange without a register, and a register that cannot take the record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "fleet/verify.h"
#include "record/sha256.h"
#include "register/json-line.h"
#include "register/spool.h"
#include "tests/scenario/file-faults.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/meanwhile.h"

namespace vtr::test {
namespace {

const std::string kPortSuccess =
    "That sent O-K - Program Another [Y/N] or program [C]onsecutive ident";
const std::string kMobSuccess =
    "That sent O-K - Program Another [Y/N] or program next [C]onsecutive ident";
const std::string kTryAgain = "Try again (Y/N) [";

// A programmer at the P option with the default register (register.db in its directory).
struct RegisterFixture : FleetFixture {
    explicit RegisterFixture(bool mobile) : FleetFixture(mobile) {
        WriteFleet(SampleFleet());
        s.site.registerAt = {};
    }
    const std::string& Success() const {
        return frame::PerVariant<const std::string&>{kPortSuccess, kMobSuccess}[s.profile.variant];
    }
    // The replies of the radio, each from its STX to its ETX, in order.
    std::vector<std::string> Replies() const {
        std::string in(s.serial.Received().begin(), s.serial.Received().end());
        std::vector<std::string> out;
        for (size_t at = in.find('\x02'); at != std::string::npos; at = in.find('\x02', at + 1))
            out.push_back(in.substr(at, in.find('\x03', at) + 1 - at));
        return out;
    }
    // The payload of received frame n as the program built it (its checksum taken off).
    std::string Payload(size_t n) const {
        const std::string& p = radio.frames.at(n).payload;
        return p.substr(0, p.size() - 2);
    }
    // The first screen presented with the text at the place; -1 when none was.
    int FirstSeen(int row, int col, const std::string& text) const {
        const auto& frames = s.recorder.frames;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i][row - 1].compare(col - 1, text.size(), text) == 0)
                return static_cast<int>(i);
        return -1;
    }
    int FirstMistake(const std::string& text) const {
        return FirstSeen(24, 1, "MISTAKE -  " + text);
    }
};

TEST(FleetRegister, AGoodRunRecordsEveryField) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        RegisterFixture b(mobile);
        b.s.site.bench = "Bench 4";
        b.s.site.com[0] = "/dev/ttyUSB7";
        const std::string before = BlockDigits(b.radio.State().block);
        b.s.clock.Advance(1.5);
        const int64_t startMs = b.s.clock.UtcMillis();
        b.s.Run(kToBoxes + "PY");
        // portprog reads the block it is about to overwrite with A of its own.
        ASSERT_EQ(b.Letters(), mobile ? "ABDA" : "RABDA");
        EXPECT_TRUE(b.s.Seen(23, 2, b.Success())) << b.s.Dump();
        EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();

        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        const reg::Record& r = records[0];
        EXPECT_EQ(r.uuid.size(), 36u);
        EXPECT_GE(r.timeMs, startMs);
        EXPECT_LT(r.timeMs, startMs + 60'000);
        EXPECT_EQ(r.bench, "Bench 4");
        EXPECT_EQ(r.program, mobile ? "mobprog" : "portprog");
        EXPECT_EQ(r.version, b.s.profile.version);
        EXPECT_EQ(r.port, "COM1");
        EXPECT_EQ(r.device, "/dev/ttyUSB7");
        EXPECT_EQ(r.operation, "program");
        EXPECT_EQ(r.serial, mobile ? "654321" : "123456");
        // As the PROGRAMMING line showed it: portprog's radio does not tell its version.
        EXPECT_EQ(r.radioVersion, mobile ? "0112" : "0.0G");
        EXPECT_EQ(r.prefix, 5);
        EXPECT_EQ(r.ident, 1234);
        EXPECT_EQ(r.networkName, "TEST    ");
        EXPECT_EQ(r.fleetFile, "CUST1.FLE");
        EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("CUST1.FLE")));
        EXPECT_EQ(r.networkFile, "TEST.NET");
        EXPECT_EQ(r.networkSha256, frame::Sha256Hex(b.s.ReadFile("TEST.NET")));
        EXPECT_EQ(r.fleetSha256.size(), 64u);
        EXPECT_NE(r.fleetSha256, r.networkSha256);
        const size_t bFrame = mobile ? 1 : 2;
        EXPECT_EQ(r.payloads, "B " + b.Payload(bFrame) + "\nD " + b.Payload(bFrame + 1));
        // The images as the radio sent them: before, the block it had; after, the one sent.
        const std::vector<std::string> replies = b.Replies();
        ASSERT_EQ(replies.size(), b.radio.frames.size());
        EXPECT_EQ(r.backup, replies[bFrame - 1]);
        EXPECT_EQ(r.verify, replies.back());
        EXPECT_EQ(fleet::CompareReadBack(before, r.backup, true).outcome,
                  fleet::VerifyOutcome::kEqual);
        EXPECT_EQ(fleet::CompareReadBack(b.Payload(bFrame), r.verify, mobile).outcome,
                  fleet::VerifyOutcome::kEqual);
        EXPECT_NE(r.backup, r.verify);
        EXPECT_EQ(r.result, "ok");
        EXPECT_EQ(r.shown, b.Success());
    }
}

TEST(FleetRegister, EachFailureRecordsItsResult) {
    struct Case {
        bool mobile;
        std::function<void(radio::Radio&)> fault;
        std::string letters;
        std::string result;
        std::string mistake;
        std::string shown;  // when it is more than the mistake
        int payloadLines;
        bool backup, verify;
    };
    const Case cases[] = {
        {false, [](radio::Radio& r) { r.faults.silent = "R"; }, "R", "no-reply",
         "Portable did not reply", "", 0, false, false},
        {true, [](radio::Radio& r) { r.faults.silent = "A"; }, "A", "no-reply",
         "Mobile did not reply", "", 0, false, false},
        // portprog's backup unanswered: nothing is sent.
        {false, [](radio::Radio& r) { r.faults.silent = "A"; }, "RA", "backup-no-reply",
         "Portable did not reply", "", 0, false, false},
        {false, [](radio::Radio& r) { r.faults.status['B'] = '4'; }, "RAB", "status 4",
         "bad eerom blow", "", 1, true, false},
        {true, [](radio::Radio& r) { r.faults.status['B'] = '4'; }, "AB", "status 4",
         "error in programming eeprom", "", 1, true, false},
        {false, [](radio::Radio& r) { r.faults.silent = "B"; }, "RAB", "b-no-reply",
         "Portable did not reply", "", 1, true, false},
        {false, [](radio::Radio& r) { r.faults.silent = "D"; }, "RABD", "d-no-reply",
         "Portable did not reply", "", 2, true, false},
        {true, [](radio::Radio& r) { r.faults.status['D'] = '5'; }, "ABD", "d-status 5",
         "illegal or faulty eerom", "", 2, true, false},
        // The read-back: portprog's is its second A, mobprog's the second too.
        {false, [](radio::Radio& r) { r.faults.alternate = "A"; }, "RABDA", "verify-no-reply",
         "Portable did not reply", "", 2, true, false},
        {true, [](radio::Radio& r) { r.faults.alternate = "A"; }, "ABDA", "verify-no-reply",
         "Mobile did not reply", "", 2, true, false},
        // Group 2 is 8002, digits 15-18 "1F42"; the radio keeps digit 18 as the next hex digit.
        {false, [](radio::Radio& r) { r.faults.changeDigit = 18; }, "RABDA", "verify-differs",
         "Read-back differs - Group 2", "Read-back differs - Group 2: sent 1F42, kept 1F43", 2,
         true, true},
        {true, [](radio::Radio& r) { r.faults.changeDigit = 2; }, "ABDA", "verify-differs",
         "Read-back differs - Prefix", "Read-back differs - Prefix: sent 05, kept 06", 2, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters + " " + c.result + " " + c.mistake);
        RegisterFixture b(c.mobile);
        c.fault(b.radio);
        b.s.Run(kToBoxes + "PY" + "{ESC}N");
        EXPECT_EQ(b.Letters(), c.letters);
        EXPECT_TRUE(b.MistakeSeen(c.mistake)) << b.s.Dump();
        EXPECT_TRUE(b.s.Seen(23, 2, kTryAgain));
        EXPECT_FALSE(b.s.Seen(23, 2, b.Success()));
        EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE -  Register")) << b.s.Dump();

        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        const reg::Record& r = records[0];
        EXPECT_EQ(r.operation, "program");
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.shown, c.shown.empty() ? c.mistake : c.shown);
        EXPECT_EQ(r.ident, 1234);
        EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("CUST1.FLE")));
        EXPECT_EQ(r.serial, c.letters.size() > 1 ? (c.mobile ? "654321" : "123456") : "");
        EXPECT_EQ(r.backup.empty(), !c.backup);
        EXPECT_EQ(r.verify.empty(), !c.verify);
        const size_t bFrame = c.mobile ? 1 : 2;
        std::string payloads;
        if (c.payloadLines >= 1) payloads = "B " + b.Payload(bFrame);
        if (c.payloadLines == 2) payloads += "\nD " + b.Payload(bFrame + 1);
        EXPECT_EQ(r.payloads, payloads);
        if (c.verify) {
            EXPECT_EQ(r.verify, b.Replies().back());
        }
    }
}

TEST(FleetRegister, APortErrorMidRunRecordsTheRunSoFar) {
    // The cable goes while the radio answers B: the general error handler writes the record.
    RegisterFixture b(false);
    b.radio.onChange = [&](const radio::RadioState&) { b.s.serial.FailRead(57); };
    b.s.Run(kToBoxes + "PY" + "{ESC}");
    EXPECT_EQ(b.Letters(), "RAB");
    EXPECT_TRUE(b.OnMainScreen()) << b.s.Dump();
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    const reg::Record& r = records[0];
    EXPECT_EQ(r.result, "port error 57");
    EXPECT_TRUE(b.MistakeSeen(r.shown)) << r.shown << "\n" << b.s.Dump();
    EXPECT_EQ(r.serial, "123456");
    EXPECT_EQ(r.ident, 1234);
    EXPECT_EQ(r.fleetSha256, frame::Sha256Hex(b.s.ReadFile("CUST1.FLE")));
    EXPECT_EQ(r.backup, b.Replies().at(1));
    EXPECT_EQ(r.payloads, "B " + b.Payload(2));
    EXPECT_TRUE(r.bSent);
    EXPECT_EQ(r.verify, "");
}

TEST(FleetRegister, OneRecordForEachRunWithItsIdent) {
    // A dispatcher, then the next ident twice: every second interrogation goes unanswered, the
    // first time tried again, the second time not.
    RegisterFixture b(false);
    b.radio.faults.alternate = "R";
    b.s.Run(kToBoxes + "DYY" + "CY" + "{ESC}Y" + "CY" + "{ESC}N");
    EXPECT_EQ(b.Letters(),
              "RABDA"
              "R"
              "RABDA"
              "R");
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 4u);
    const std::pair<int, std::string> want[] = {
        {1234, "ok"}, {1235, "no-reply"}, {1235, "ok"}, {1236, "no-reply"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].ident, want[i].first) << i;
        EXPECT_EQ(records[i].result, want[i].second) << i;
        EXPECT_EQ(records[i].prefix, 5) << i;
        EXPECT_EQ(records[i].operation, "program") << i;
    }
    EXPECT_NE(records[0].uuid, records[2].uuid);
    EXPECT_EQ(records[1].payloads, "");
    EXPECT_EQ(records[0].payloads, "B " + b.Payload(2) + "\nD " + b.Payload(3));
    EXPECT_EQ(records[2].payloads, "B " + b.Payload(8) + "\nD " + b.Payload(9));
    EXPECT_NE(b.Payload(2), b.Payload(8));  // the ident
}

TEST(FleetRegister, ARadioWithoutASerialIsRecordedWithoutOne) {
    // The second radio has no serial set: the screen shows the last one again, as it always
    // did, but the record does not give it the first radio's serial.
    RegisterFixture b(false);
    b.radio.onChange = [&](const radio::RadioState& state) {
        if (state.network.size() > 0) b.radio.State().serial = "F00000";
    };
    b.s.Run(kToBoxes + "PY" + "CY" + "N");
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].serial, "123456");
    EXPECT_EQ(records[1].serial, "");
    EXPECT_EQ(records[1].result, "ok");
    EXPECT_EQ(b.s.Text(20, 48, 15), "Ser No - 123456");
}

TEST(FleetRegister, WithoutARegisterTheExchangeIsAsItWas) {
    // verify = off: without a register only R, B and D go out; with one, the backup A before B.
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        RegisterFixture on(mobile), off(mobile);
        off.s.site.registerAt = {frame::RegisterSetting::Kind::kOff, ""};
        for (RegisterFixture* b : {&on, &off}) {
            b->s.site.verify = false;
            b->s.Run(kToBoxes + "PY");
            EXPECT_TRUE(b->s.Seen(23, 2, b->Success())) << b->s.Dump();
        }
        EXPECT_EQ(off.Letters(), mobile ? "ABD" : "RBD");
        EXPECT_EQ(on.Letters(), mobile ? "ABD" : "RABD");
        EXPECT_EQ(off.s.serial.OpenCount(), (mobile ? 0 : 1) + 3);
        EXPECT_EQ(on.s.serial.OpenCount(), (mobile ? 0 : 1) + 3 + (mobile ? 0 : 1));
        // The bytes are the same but for the A frame.
        std::string onWire = on.Wire();
        if (!mobile) {
            const size_t a = onWire.find(
                "\x02"
                "A\x03");
            ASSERT_NE(a, std::string::npos);
            onWire.erase(a, 3);
        }
        EXPECT_EQ(off.Wire(), onWire);
        EXPECT_FALSE(off.s.HasFile("register.db"));
        EXPECT_EQ(on.s.RegisterRecords().size(), 1u);
        EXPECT_EQ(on.s.RegisterRecords()[0].verify, "");
        EXPECT_EQ(on.s.RegisterRecords()[0].result, "ok");
    }
}

TEST(FleetRegister, FileHashesAreOfTheFilesOnDiskAndLeaveTheChangeCheckAlone) {
    // The fleet file removed while the question before programming waits, as for a fleet never
    // saved: no file, no hash.
    RegisterFixture gone(false);
    Meanwhile removed(gone.s);
    removed.At(3, [&] { std::filesystem::remove(gone.s.dir.Path() + "/CUST1.FLE"); });
    gone.s.Run(kToBoxes + "P" + "Y" + "N" + "N");
    ASSERT_TRUE(removed.AllDone());
    ASSERT_EQ(gone.s.RegisterRecords().size(), 1u) << gone.s.Dump();
    EXPECT_EQ(gone.s.RegisterRecords()[0].fleetFile, "CUST1.FLE");
    EXPECT_EQ(gone.s.RegisterRecords()[0].fleetSha256, "");
    EXPECT_EQ(gone.s.RegisterRecords()[0].networkSha256,
              frame::Sha256Hex(gone.s.ReadFile("TEST.NET")));

    // Another program rewrites CUST1.FLE while the question waits: the record has the file as
    // it is then, and the save afterwards still asks before replacing it (No keeps theirs).
    RegisterFixture b(false);
    fleet::FleetRecord theirs = SampleFleet();
    theirs.Value(2) = 31000;
    const std::string theirFile = fleet::FormatFleetFile(theirs);
    Meanwhile meanwhile(b.s);
    meanwhile.At(4, [&] { b.s.WriteFile("CUST1.FLE", theirFile); });
    b.s.Run(kToBoxes + "P" + "Y" + "N" + "Y" + "N");
    ASSERT_TRUE(meanwhile.AllDone());
    ASSERT_EQ(b.s.RegisterRecords().size(), 1u);
    EXPECT_EQ(b.s.RegisterRecords()[0].fleetSha256, frame::Sha256Hex(theirFile));
    EXPECT_TRUE(
        b.s.Seen(23, 2, "CUST1.FLE was changed on disk by another program - overwrite it (Y/N) ["))
        << b.s.Dump();
    EXPECT_EQ(b.s.ReadFile("CUST1.FLE"), theirFile);
}

// A connection of the test's own holding the register's database locked.
class Lock {
  public:
    explicit Lock(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Lock() { sqlite3_close(db_); }
    bool Take() { return sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == 0; }
    void Release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

  private:
    sqlite3* db_ = nullptr;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

TEST(FleetRegisterFaults, ADamagedRegisterSpoolsUntilAGoodOneReplaysIt) {
    RegisterFixture b(false);
    b.s.WriteFile("register.db", std::string(4096, '\x5a') + "not a database at all");
    // The mistake at start-up; the run, told its record was not written; program another: No.
    // The ident cannot be checked: programmed anyway.
    b.s.Run("{ESC}" + kToBoxes + "PY" + "Y" + "{ESC}" + "N" + "N");
    EXPECT_TRUE(b.s.Seen(23, 2, "Register not reachable - ident 5/1234 not checked")) << b.s.Dump();
    const int notReady = b.FirstMistake("Register not ready - ");
    ASSERT_GE(notReady, 0) << b.s.Dump();
    // The reason in a few words, whole on row 24 (the file's name and SQLite's text go to the
    // trace and to standard error).
    EXPECT_EQ(b.s.recorder.frames[notReady][23].rfind(
                  "MISTAKE -  Register not ready - file damaged - press <ESC>", 0),
              0u)
        << b.s.recorder.frames[notReady][23];
    EXPECT_EQ(b.FirstSeen(24, 1, "MISTAKE"), notReady);  // the only one before the run
    // Written (to the spool) before the success prompt, and told so.
    const int notWritten = b.FirstMistake("Register not written - ");
    ASSERT_GE(notWritten, 0) << b.s.Dump();
    EXPECT_EQ(b.s.recorder.frames[notWritten][23].rfind(
                  "MISTAKE -  Register not written - file damaged - press <ESC>", 0),
              0u)
        << b.s.recorder.frames[notWritten][23];
    const int success = b.FirstSeen(23, 2, b.Success());
    EXPECT_GT(success, notWritten);
    EXPECT_LT(notReady, notWritten);

    ASSERT_TRUE(b.s.HasFile(reg::kSpoolFile));
    const std::string spool = b.s.ReadFile(reg::kSpoolFile);
    const std::vector<std::string> lines = Lines(spool);
    ASSERT_EQ(lines.size(), 1u) << spool;
    const std::optional<reg::Record> spooled = reg::FromJsonLine(lines[0]);
    ASSERT_TRUE(spooled);
    EXPECT_EQ(spooled->result, "ok");
    EXPECT_EQ(spooled->serial, "123456");
    EXPECT_EQ(b.s.CloseRegistry(), "");  // nothing is left in memory

    // A good register at the next start: the spool goes into it and is removed, with no word.
    std::filesystem::remove(b.s.dir.Path() + "/register.db");
    b.s.recorder.frames.clear();
    b.s.Run("");
    EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    reg::Record late = *spooled;
    late.late = true;  // it reached the register after its time
    EXPECT_EQ(records[0], late);
    // The same spool replayed again (a crash before it was removed) adds nothing.
    b.s.WriteFile(reg::kSpoolFile, spool);
    b.s.Run("");
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    EXPECT_EQ(b.s.RegisterRecords(), records);
}

TEST(FleetRegisterFaults, AFailedRunTellsItsMistakeThenTheRegisterThenAsksAgain) {
    RegisterFixture b(true);
    b.s.WriteFile("register.db", std::string(4096, '\x5a'));
    b.radio.faults.status['D'] = '5';
    b.s.Run("{ESC}" + kToBoxes + "PY" + "Y" + "{ESC}" + "{ESC}" + "N");
    const int mistake = b.FirstMistake("illegal or faulty eerom");
    const int notWritten = b.FirstMistake("Register not written - ");
    const int tryAgain = b.FirstSeen(23, 2, kTryAgain);
    ASSERT_GE(mistake, 0) << b.s.Dump();
    EXPECT_LT(mistake, notWritten);
    EXPECT_LT(notWritten, tryAgain);
    EXPECT_EQ(b.s.Bg(4, 12), 5) << b.s.Dump();  // No: the box screen, box 1 current
    const std::optional<reg::Record> spooled =
        reg::FromJsonLine(Lines(b.s.ReadFile(reg::kSpoolFile)).at(0));
    ASSERT_TRUE(spooled);
    EXPECT_EQ(spooled->result, "d-status 5");
    EXPECT_EQ(spooled->shown, "illegal or faulty eerom");
}

TEST(FleetRegisterFaults, ALockedRegisterSpoolsAndTellsIt) {
    RegisterFixture b(true);
    b.s.Run("");  // makes the register
    ASSERT_TRUE(b.s.HasFile("register.db"));
    // Another program locks the register while the radio takes D, past the store's 2 seconds.
    Lock other(b.s.dir.Path() + "/register.db");
    bool locked = false;
    b.radio.onChange = [&](const radio::RadioState&) {
        if (!locked) locked = other.Take();
    };
    b.s.Run(kToBoxes + "PY" + "{ESC}" + "N" + "N");
    ASSERT_TRUE(locked);
    const int notWritten = b.FirstMistake("Register not written - ");
    ASSERT_GE(notWritten, 0) << b.s.Dump();
    EXPECT_EQ(b.s.recorder.frames[notWritten][23].rfind(
                  "MISTAKE -  Register not written - locked by another program - press <ESC>", 0),
              0u)
        << b.s.recorder.frames[notWritten][23];
    EXPECT_GT(b.FirstSeen(23, 2, b.Success()), notWritten);
    const std::vector<std::string> lines = Lines(b.s.ReadFile(reg::kSpoolFile));
    ASSERT_EQ(lines.size(), 1u);
    const std::optional<reg::Record> spooled = reg::FromJsonLine(lines[0]);
    ASSERT_TRUE(spooled);
    EXPECT_EQ(spooled->result, "ok");
    EXPECT_EQ(spooled->serial, "654321");

    other.Release();
    b.s.Run("");
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    reg::Record late = *spooled;
    late.late = true;  // it reached the register after its time
    EXPECT_EQ(records[0], late);
}

#if VTR_DISK_FAULTS
// The disk fault of a case, from when it is made until it is reset.
struct DiskFault {
    DiskFault(bool readOnly, const std::string& dir) {
        if (readOnly)
            ro = std::make_unique<ReadOnlyDirectory>(dir);
        else
            full = std::make_unique<FileSizeLimit>(0);
    }
    bool Effective() const { return !ro || ro->Effective(); }
    std::unique_ptr<ReadOnlyDirectory> ro;
    std::unique_ptr<FileSizeLimit> full;
};

TEST(FleetRegisterFaults, NeitherRegisterNorSpoolKeepsTheRecordInMemory) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only directory" : "full disk");
        // From the start the register cannot be made, nor the spool written; the fault goes
        // when the radio takes the next run's B, and the first record, kept in memory, is
        // written with the second.
        RegisterFixture b(false);
        auto fault = std::make_unique<DiskFault>(readOnly, b.s.dir.Path());
        ASSERT_TRUE(fault->Effective());
        int changes = 0;
        b.radio.onChange = [&](const radio::RadioState&) {
            if (++changes == 3) fault.reset();
        };
        // Each ident unchecked while the register cannot be reached: programmed anyway.
        b.s.Run("{ESC}" + kToBoxes + "PY" + "Y" + "{ESC}" + "CY" + "Y" + "N");
        ASSERT_EQ(changes, 4) << b.s.Dump();
        EXPECT_GE(b.FirstMistake("Register not ready - "), 0) << b.s.Dump();
        const int notWritten = b.FirstMistake("Register not written - ");
        ASSERT_GE(notWritten, 0) << b.s.Dump();
        EXPECT_LT(notWritten, b.FirstSeen(23, 2, b.Success()));
        std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].ident, 1234);
        EXPECT_EQ(records[1].ident, 1235);
        EXPECT_EQ(records[0].result, "ok");
        EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
        EXPECT_EQ(b.s.CloseRegistry(), "");

        // The fault to the end: the record is handed back at the close, as it was.
        RegisterFixture end(false);
        fault = std::make_unique<DiskFault>(readOnly, end.s.dir.Path());
        end.s.Run("{ESC}" + kToBoxes + "PY" + "Y" + "{ESC}" + "N" + "N");
        const std::string handedBack = end.s.CloseRegistry();
        fault.reset();
        const std::vector<std::string> lines = Lines(handedBack);
        ASSERT_EQ(lines.size(), 1u) << handedBack;
        EXPECT_EQ(handedBack.back(), '\n');
        const std::optional<reg::Record> kept = reg::FromJsonLine(lines[0]);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->result, "ok");
        EXPECT_EQ(kept->ident, 1234);
        EXPECT_EQ(kept->serial, "123456");
        EXPECT_EQ(kept->payloads, "B " + end.Payload(2) + "\nD " + end.Payload(3));
        EXPECT_EQ(end.s.ReadFile(reg::kSpoolFile), "");  // nothing, or not even a file
    }
}
#endif  // VTR_DISK_FAULTS

}  // namespace
}  // namespace vtr::test
