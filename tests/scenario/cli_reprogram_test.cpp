// `--reprogram ID` and `--restore ID` of both programmers, run on the rig against the radio
// model with the register in the test's directory: a radio programmed on the screen, then
// given back what a register record holds (its B and D, or the block it had before), the radio's
// serial checked against the record's, and every refusal before a radio is touched.
#include <gtest/gtest.h>

#include <functional>

#include "cli/cli-run.h"
#include "register/uuid.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"
#include "text/text-case.h"

namespace vtr::test {
namespace {

// A programmer with the register on (register.db in its directory) and a radio programmed on
// the screen with the sample fleet.
struct ReprogramFixture : FleetFixture {
    explicit ReprogramFixture(bool mobile) : FleetFixture(mobile) {
        s.site.registerAt = {};
        WriteFleet(SampleFleet());
    }
    // Programs the radio on the screen with the sample fleet under `ident`; that run's record.
    reg::Record ProgramOnScreen(int ident) {
        fleet::FleetRecord f = SampleFleet();
        f.Value(2) = ident;
        WriteFleet(f);
        s.Run(kToBoxes + "PY");
        const std::vector<reg::Record> records = s.RegisterRecords();
        EXPECT_FALSE(records.empty());
        return records.empty() ? reg::Record{} : records.back();
    }
    ModeRun Mode(const std::vector<std::string>& args) {
        radio.frames.clear();
        return RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(), args);
    }
    // The payload of received frame n as the program built it (its checksum taken off).
    std::string Payload(size_t n) const {
        const std::string& p = radio.frames.at(n).payload;
        return p.substr(0, p.size() - 2);
    }
    // The frame the radio received with the letter, its payload as built; empty when none.
    std::string Sent(char letter) const {
        for (size_t n = 0; n < radio.frames.size(); ++n)
            if (radio.frames[n].letter == letter) return Payload(n);
        return "";
    }
    // The radio's personality as a B payload would carry it: the block, then its serial
    // ("000000" on a portable), as the A reply reports it at positions 6-259.
    std::string Kept() const {
        return BlockDigits(radio.State().block) +
               (radio.GetKind() == radio::Kind::kMobile ? radio.State().serial : "000000");
    }
    // Another radio of the same kind on the cable: another serial.
    void SwapRadio() {
        radio.State().serial = radio.GetKind() == radio::Kind::kMobile ? "654329" : "01E249";
    }
    std::string OtherSerial() const {
        return radio.GetKind() == radio::Kind::kMobile ? "654329" : "123465";
    }
    std::string Serial() const {
        return radio.GetKind() == radio::Kind::kMobile ? "654321" : "123456";
    }
};

// "B <payload>" or "D <payload>" of a record's payloads.
std::string PayloadLine(const reg::Record& r, char letter) {
    const std::string lead = std::string(1, letter) + " ";
    for (size_t at = 0; at < r.payloads.size();) {
        size_t end = r.payloads.find('\n', at);
        if (end == std::string::npos) end = r.payloads.size();
        if (r.payloads.compare(at, 2, lead) == 0) return r.payloads.substr(at + 2, end - at - 2);
        at = end + 1;
    }
    return "";
}

TEST(CliReprogram, SendsTheRecordsPayloadsAndRecordsAProgrammingRun) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ReprogramFixture b(mobile);
        const reg::Record first = b.ProgramOnScreen(1234);
        ASSERT_EQ(first.result, "ok");
        // A wrong programming since, and the files changed: the record alone says what to send.
        const reg::Record wrong = b.ProgramOnScreen(1300);
        ASSERT_EQ(wrong.result, "ok");
        ASSERT_NE(PayloadLine(wrong, 'B'), PayloadLine(first, 'B'));
        network::NetworkRecord net = SampleNetwork();
        net.Channel(1) = 333;
        b.WriteNetwork(net);

        // The whole UUID, or its first 8 digits in capitals.
        const std::string id = mobile ? first.uuid.substr(0, 8) : first.uuid;
        const std::string typed = frame::Upper(id);
        const ModeRun run = b.Mode({"--reprogram", typed});
        EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
        EXPECT_EQ(b.Letters(), mobile ? "ABDA" : "RABDA");
        EXPECT_EQ(b.Sent('B'), PayloadLine(first, 'B'));
        EXPECT_EQ(b.Sent('D'), PayloadLine(first, 'D'));
        EXPECT_EQ(b.Kept().substr(0, 244), PayloadLine(first, 'B').substr(0, 244));
        EXPECT_NE(run.out.find("ok"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(first.uuid), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(b.Serial()), std::string::npos) << run.out;

        // Recorded as the programming run it is: the radio holds ident 1234 again.
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 3u);
        const reg::Record& r = records.back();
        EXPECT_EQ(r.operation, "program");
        EXPECT_EQ(r.result, "ok");
        EXPECT_EQ(r.serial, b.Serial());
        EXPECT_EQ(r.payloads, first.payloads);
        EXPECT_EQ(r.prefix, 5);
        EXPECT_EQ(r.ident, 1234);
        EXPECT_EQ(r.networkName, first.networkName);
        EXPECT_EQ(r.fleetFile, first.fleetFile);
        EXPECT_EQ(r.fleetSha256, first.fleetSha256);
        EXPECT_EQ(r.networkSha256, first.networkSha256);
        EXPECT_FALSE(r.backup.empty());
        EXPECT_FALSE(r.verify.empty());
        EXPECT_NE(r.uuid, first.uuid);
        EXPECT_EQ(b.s.registry->HolderOf({first.networkName, 5, 1234}),
                  (reg::IdentHolder{b.Serial(), r.timeMs, ""}));
    }
}

TEST(CliReprogram, ARadioOfAnotherSerialIsRefusedUnlessForced) {
    for (bool mobile : {false, true}) {
        for (const char* mode : {"--reprogram", "--restore"}) {
            SCOPED_TRACE(std::string(mobile ? "mobprog " : "portprog ") + mode);
            ReprogramFixture b(mobile);
            const reg::Record first = b.ProgramOnScreen(1234);
            b.SwapRadio();
            const std::string before = b.Kept();

            ModeRun run = b.Mode({mode, first.uuid});
            EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
            EXPECT_EQ(b.Letters(), mobile ? "A" : "R");  // the interrogation only
            EXPECT_EQ(b.Kept(), before);
            const std::string said = run.out + run.err;
            EXPECT_NE(said.find(b.OtherSerial()), std::string::npos) << said;
            EXPECT_NE(said.find(b.Serial()), std::string::npos) << said;
            EXPECT_NE(said.find("--force"), std::string::npos) << said;
            EXPECT_EQ(b.s.RegisterRecords().back().result, "refused");

            run = b.Mode({mode, first.uuid, "--force"});
            EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
            const std::string sent = b.Sent('B');
            const std::string wanted = std::string(mode) == "--reprogram"
                                           ? PayloadLine(first, 'B')
                                           : first.backup.substr(5, 254);
            if (!mobile) {
                EXPECT_EQ(sent, wanted);
            } else {
                // mobprog's B carries the serial of the radio it is sent to, and its check
                // byte: as the screen builds it for this radio.
                EXPECT_EQ(sent.substr(0, 244), wanted.substr(0, 244));
                EXPECT_EQ(sent.substr(246, 2), wanted.substr(246, 2));
                EXPECT_EQ(sent.substr(248), b.OtherSerial());
                EXPECT_EQ(b.Kept().substr(248), b.OtherSerial());
                if (std::string(mode) == "--reprogram") {
                    b.s.Run(kToBoxes + "PY");  // the screen programming this radio
                    EXPECT_EQ(b.Sent('B'), sent);
                }
            }
            EXPECT_EQ(b.s.RegisterRecords().back().serial, b.OtherSerial());
        }
    }
}

TEST(CliReprogram, ARadiosSerialIsShownWithItsControlCharactersEscaped) {
    ReprogramFixture b(true);
    const reg::Record first = b.ProgramOnScreen(1234);
    b.radio.State().serial = "6\t\x1b[2J";
    const ModeRun run = b.Mode({"--reprogram", first.uuid});
    EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
    EXPECT_EQ(run.out,
              "reprogram " + first.uuid + ": ident 5/1234 of TEST: radio 6\\x09\\x1B[2J: " +
                  "refused - radio 6\\x09\\x1B[2J is not the radio of the record (654321): " +
                  "nothing sent; --force sends it anyway\n");
    EXPECT_EQ(b.s.RegisterRecords().back().serial, "6\t\x1b[2J");
}

// A record that names no radio (its run had no serial from it) is sent to none unless forced,
// though the radio on the cable tells no serial either.
TEST(CliReprogram, ARecordWithoutASerialMatchesNoRadio) {
    ReprogramFixture b(false);
    reg::Record first = b.ProgramOnScreen(1234);
    first.uuid = reg::NewUuid();
    first.serial.clear();
    reg::OpenSiteStore(b.s.site.registerAt, b.s.files)->Write(first);
    b.radio.State().serial = "F00000";  // a portable whose serial is not set
    for (const char* mode : {"--reprogram", "--restore"}) {
        SCOPED_TRACE(mode);
        ModeRun run = b.Mode({mode, first.uuid});
        EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
        EXPECT_EQ(b.Letters(), "R");
        EXPECT_NE(run.out.find("refused - the record names no radio serial, so a radio that tells "
                               "no serial cannot be told to be its radio"),
                  std::string::npos)
            << run.out;
        run = b.Mode({mode, first.uuid, "--force"});
        EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
    }
}

// The record's ident given to another radio since: never two radios with one ident.
TEST(CliReprogram, AnIdentAnotherRadioHoldsNowIsRefusedUnlessForced) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ReprogramFixture b(mobile);
        const reg::Record first = b.ProgramOnScreen(1234);
        reg::Record other = first;
        other.uuid = reg::NewUuid();
        other.timeMs = first.timeMs + 1;
        other.serial = "999999";
        reg::OpenSiteStore(b.s.site.registerAt, b.s.files)->Write(other);
        b.s.clock.Advance(1);

        ModeRun run = b.Mode({"--reprogram", first.uuid});
        EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
        EXPECT_EQ(b.Letters(), mobile ? "A" : "R");
        EXPECT_NE(run.err.find("Ident 5/1234 is in radio 999999"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(": refused - the ident is another radio's; --force programs anyway"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(b.s.RegisterRecords().back().result, "refused");

        run = b.Mode({"--reprogram", first.uuid, "--force"});
        EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
        EXPECT_EQ(b.Sent('B'), PayloadLine(first, 'B'));
        EXPECT_EQ(b.s.registry->HolderOf({first.networkName, 5, 1234})->serial, b.Serial());
    }
}

// Ended by a stop signal in the middle (here once B is stored): the last line names the radio
// and says that its state is unknown, and the record says so.
TEST(CliReprogram, AStopSignalMidRunLeavesTheRadioNamedAndTheRecordInterrupted) {
    for (const char* mode : {"--reprogram", "--restore"}) {
        SCOPED_TRACE(mode);
        ReprogramFixture b(true);
        const reg::Record first = b.ProgramOnScreen(1234);
        b.radio.onChange = [](const radio::RadioState&) { throw Terminated(2); };
        const ModeRun run = b.Mode({mode, first.uuid});
        EXPECT_EQ(run.status, 130) << run.out << run.err;
        EXPECT_EQ(b.Letters(), "AB");
        EXPECT_EQ(run.out, std::string(mode).substr(2) + " " + first.uuid + ": ident " +
                               (std::string(mode) == "--restore" ? "100/1234 of DEMO NET"
                                                                 : "5/1234 of TEST") +
                               ": radio 654321: interrupted - the radio's state is unknown\n");
        const reg::Record r = b.s.RegisterRecords().back();
        EXPECT_EQ(r.result, "interrupted");
        EXPECT_EQ(r.serial, "654321");
    }
}

TEST(CliRestore, PutsBackTheBlockTheRadioHadAndSaysTheNetworkWasNot) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ReprogramFixture b(mobile);
        const std::string original = b.Kept();
        const reg::Record first = b.ProgramOnScreen(1234);
        ASSERT_EQ(first.backup.substr(5, 254), original);
        const std::string programmed = b.Kept();
        ASSERT_NE(programmed, original);
        const std::vector<uint8_t> network = b.radio.State().network;

        const ModeRun run = b.Mode({"--restore", first.uuid});
        EXPECT_EQ(run.status, cli::kExitOk) << run.out << run.err;
        EXPECT_EQ(b.Letters(), mobile ? "ABA" : "RABA");  // no D
        EXPECT_EQ(b.Sent('B'), original);
        EXPECT_EQ(b.Kept(), original);
        EXPECT_EQ(b.radio.State().network, network);
        EXPECT_NE(run.out.find("ok"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("network part (D) was not restored"), std::string::npos) << run.out;

        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 2u);
        const reg::Record& r = records.back();
        EXPECT_EQ(r.operation, "restore");
        EXPECT_EQ(r.result, "ok");
        EXPECT_EQ(r.serial, b.Serial());
        EXPECT_EQ(r.payloads, "B " + original);
        EXPECT_EQ(r.backup.substr(5, 254), programmed);  // what the restore overwrote
        EXPECT_EQ(r.verify.substr(5, 254), original);
    }
}

TEST(CliReprogram, AFailedRunSaysSoAndEndsWithOne) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ReprogramFixture b(mobile);
        const reg::Record first = b.ProgramOnScreen(1234);
        for (const char* mode : {"--reprogram", "--restore"}) {
            SCOPED_TRACE(mode);
            b.radio.faults = {};
            b.radio.faults.changeDigit = 18;
            ModeRun run = b.Mode({mode, first.uuid});
            EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
            EXPECT_NE(run.out.find("verify-differs"), std::string::npos) << run.out;
            EXPECT_EQ(b.s.RegisterRecords().back().result, "verify-differs");
            b.radio.faults = {};
            b.radio.faults.silent = "B";
            run = b.Mode({mode, first.uuid});
            EXPECT_EQ(run.status, cli::kExitFailed) << run.out << run.err;
            EXPECT_NE(run.out.find("no-reply"), std::string::npos) << run.out;
        }
    }
}

// Refusals before anything goes to the radio: status 2, the reason on standard error.
TEST(CliReprogram, UsageErrorsTouchNoRadio) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ReprogramFixture b(mobile);
        const reg::Record first = b.ProgramOnScreen(1234);
        auto store = reg::OpenSiteStore(b.s.site.registerAt, b.s.files);
        auto add = [&](const std::string& uuid, const std::function<void(reg::Record&)>& change) {
            reg::Record r = first;
            r.uuid = uuid;
            change(r);
            store->Write(r);
        };
        add("abcdef01-0000-4000-8000-000000000001", [](reg::Record&) {});
        add("abcdef01-0000-4000-8000-000000000002", [](reg::Record&) {});
        add("abcdef02-0000-4000-8000-000000000003", [](reg::Record& r) {
            r.operation = "read";
            r.payloads.clear();
        });
        add("abcdef03-0000-4000-8000-000000000004", [](reg::Record& r) {
            r.payloads = "B " + PayloadLine(r, 'B');  // B refused: D never sent
            r.backup.clear();
        });
        add("abcdef04-0000-4000-8000-000000000005", [](reg::Record& r) {
            r.payloads = "B 12\nD 34";
            r.backup = r.backup.substr(0, 100);
        });
        add("abcdef05-0000-4000-8000-000000000006",
            [mobile](reg::Record& r) { r.program = mobile ? "portprog" : "mobprog"; });
        struct Case {
            std::vector<std::string> args;
            std::string why;
        };
        const std::vector<Case> cases = {
            {{"--reprogram", "abcdef01"}, "is the start of more than one record"},
            {{"--restore", "abcdef01-0000"}, "is the start of more than one record"},
            {{"--reprogram", "12345678"}, "no record 12345678"},
            {{"--restore", "1234567"}, "is no record id"},
            {{"--reprogram", "abcdef02"}, "carries no B and D payloads"},
            {{"--reprogram", "abcdef03"}, "carries no B and D payloads"},
            {{"--restore", "abcdef03"}, "carries no backup"},
            {{"--reprogram", "abcdef04"}, "carries no B and D payloads"},
            {{"--restore", "abcdef04"}, "carries no backup"},
            {{"--reprogram", "abcdef05"},
             mobile ? "is a portprog record: run it with portprog"
                    : "is a mobprog record: run it with mobprog"},
            {{"--restore", "abcdef05"},
             mobile ? "is a portprog record: run it with portprog"
                    : "is a mobprog record: run it with mobprog"},
            {{"--reprogram"}, "needs"},
            {{"--restore", first.uuid, "--ident", "5"}, "unknown option"},
        };
        store.reset();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
            const ModeRun run = b.Mode(c.args);
            EXPECT_EQ(run.status, cli::kExitUsage) << run.out << run.err;
            EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(b.Letters(), "");
        }
        EXPECT_EQ(b.s.RegisterRecords().size(), 7u);  // nothing recorded

        b.s.site.registerAt = {frame::RegisterSetting::Kind::kOff, ""};
        for (const char* mode : {"--reprogram", "--restore"}) {
            const ModeRun run = b.Mode({mode, first.uuid});
            EXPECT_EQ(run.status, cli::kExitUsage) << run.out << run.err;
            EXPECT_NE(run.err.find("register = off"), std::string::npos) << run.err;
            EXPECT_EQ(b.Letters(), "");
        }
    }
}

}  // namespace
}  // namespace vtr::test
