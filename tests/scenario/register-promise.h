#pragma once
// The register's promise, proved in one table: every way a programming run can end after its
// claim, on any store. Each row runs mobprog --program for radio 654321 with ident 5/1234 (a
// real run against the radio model, with the fault of the row), then asks what the register
// answers for that ident now (free, held by 654321, may be in 654321, being sent), which
// question another radio gets, and what a later --read of radio 654321 changes. This table is
// the one place that spells out the cases of the holder rule (register/holder-rule.h).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli-run.h"
#include "fleet/ident-holder.h"
#include "link/reply-fields.h"
#include "register/site-register.h"
#include "register/store.h"
#include "screen/messages.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"
#include "text/format.h"

namespace vtr::test::promise {

// What the register answers another radio asking for the ident.
enum class Answer { kFree, kHeld, kMayBe, kBeingSent, kUnchecked };

inline const char* Named(Answer a) {
    switch (a) {
        case Answer::kFree:
            return "free";
        case Answer::kHeld:
            return "held by 654321";
        case Answer::kMayBe:
            return "may be in 654321";
        case Answer::kBeingSent:
            return "being sent";
        case Answer::kUnchecked:
            return "not checked";
    }
    return "?";
}

const reg::IdentKey kKey{"TEST    ", 5, 1234};

// What the store of a row can be made to do past the program: hold a lock on the register (a
// second program or bench mid-transaction), and let time pass for the claims.
struct Backend {
    std::string name;
    std::function<frame::RegisterSetting()> make;  // a new empty register
    // Holds the register locked until the returned object goes.
    std::function<std::shared_ptr<void>(const frame::RegisterSetting&, platform::Files&)> lock;
    // Back-dates every claim by `ms`, as if made that much earlier.
    std::function<void(const frame::RegisterSetting&, platform::Files&, int64_t ms)> age;
    // The store's clock is a server's (on this machine): the bench's starts at it.
    bool serverClock = false;
};

// A far end that ends the program with a signal when it sees the frame `letter`, before the
// radio takes it (Ctrl-C or SIGTERM while B is on its way).
class SignalAt : public platform::SerialPeer {
  public:
    SignalAt(radio::Radio& radio, char letter, int signal)
        : radio_(radio), letter_(letter), signal_(signal) {}
    void OnOpen() override { radio_.OnOpen(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == radio::kStx && bytes[i + 1] == static_cast<uint8_t>(letter_))
                throw Terminated(signal_);
        radio_.OnBytes(bytes, line);
    }

  private:
    radio::Radio& radio_;
    char letter_;
    int signal_;
};

struct Bench : FleetFixture {
    Bench(const Backend& backend) : FleetFixture(true), backend_(backend) {
        WriteFleet(SampleFleet());
        s.site.registerAt = backend.make();
        if (backend.serverClock) {
            using namespace std::chrono;
            const int64_t now =
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
            s.clock.Advance(static_cast<double>(now - s.clock.UtcMillis()) / 1000);
        }
    }
    ModeRun Program(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--program", "--network", "TEST",
                                         "--fleet",   "CUST1",     "--yes"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(), args, "");
    }
    // A later read of the radio, on a sound cable: a radio model of its own with the state the
    // first one was left in.
    ModeRun Read() {
        auto again = std::make_unique<radio::Radio>(radio.GetKind());
        again->State() = Live().State();
        later = std::move(again);
        s.serial.FailRead(0);
        s.serial.SetPeer(later.get());
        return RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(), {"--read"}, "");
    }
    radio::Radio& Live() { return later ? *later : radio; }
    // Another radio (777777) at another bench asks for the ident; its claim, if it got one, is
    // ended at once. `question` gets what that bench's operator would be asked.
    Answer AnotherRadioAsks(std::string& question) {
        reg::SiteRegister other(s.site.registerAt, s.files);
        const reg::IdentClaimAnswer a =
            other.Claim(kKey, "777777", "bench 9", s.clock.UtcMillis(), false);
        question.clear();
        if (!a.claimId.empty()) {
            other.EndClaim(a.claimId, false);
            return Answer::kFree;
        }
        if (!a.unchecked.empty()) return Answer::kUnchecked;
        if (!a.heldBy) return Answer::kFree;
        question = fleet::QuestionFor(kKey, *a.heldBy, frame::BuiltInMonthNames());
        switch (a.heldBy->kind) {
            case reg::IdentHolder::Kind::kHeld:
                return Answer::kHeld;
            case reg::IdentHolder::Kind::kUnknown:
                return Answer::kMayBe;
            case reg::IdentHolder::Kind::kBeingSent:
                return Answer::kBeingSent;
        }
        return Answer::kFree;
    }
    std::shared_ptr<void> Lock() { return backend_.lock(s.site.registerAt, s.files); }
    void Age(int64_t ms) { backend_.age(s.site.registerAt, s.files, ms); }
    // Whether the radio really keeps ident 5/1234 of TEST now.
    bool RadioHoldsIt() {
        std::string hex;
        for (const uint8_t byte : Live().State().block) hex += frame::Hex2(byte);
        const std::optional<reg::IdentKey> key = link::BlockIdent(hex + "000000");
        return key && key->networkName == kKey.networkName && key->prefix == kKey.prefix &&
               key->ident == kKey.ident;
    }

    const Backend& backend_;
    std::unique_ptr<platform::SerialPeer> peer;  // a far end of the row's own, if any
    std::unique_ptr<radio::Radio> later;         // the radio as a later read finds it
};

struct Row {
    const char* how;                      // how the run ended
    std::function<void(Bench&)> arrange;  // the fault, set before the run
    std::vector<std::string> extra;       // further arguments of the run
    std::string result;                   // the run's record ("" when none was written)
    Answer after;                         // the register's answer for the ident afterwards
    Answer afterRead;                     // the same after a later read of the radio
};

// How the question another radio gets begins, for the radio of serial `serial`.
inline std::string QuestionLead(Answer a, const std::string& serial) {
    switch (a) {
        case Answer::kHeld:
            return "Ident 5/1234 is in radio " + serial + " since ";
        case Answer::kMayBe:
            return "Ident 5/1234 may be in " + serial + " (unfinished ";
        case Answer::kBeingSent:
            return "Ident 5/1234 is being sent on bench ";
        default:
            return "";
    }
}

inline std::vector<Row> Rows() {
    using A = Answer;
    auto fault = [](auto set) { return std::function<void(Bench&)>(set); };
    auto signalWhileB = [](int signal) {
        return std::function<void(Bench&)>([signal](Bench& b) {
            b.peer = std::make_unique<SignalAt>(b.radio, 'B', signal);
            b.s.serial.SetPeer(b.peer.get());
        });
    };
    return {
        {"all through", fault([](Bench&) {}), {}, "ok", A::kHeld, A::kHeld},
        {"B refused by its status",
         fault([](Bench& b) { b.radio.faults.status['B'] = '4'; }),
         {},
         "status 4",
         A::kFree,
         A::kFree},
        {"no reply to B",
         fault([](Bench& b) { b.radio.faults.silent = "B"; }),
         {},
         "b-no-reply",
         A::kMayBe,
         A::kFree},
        {"hang-up after B took",
         fault([](Bench& b) { b.radio.faults.hangup = "B"; }),
         {},
         "b-no-reply",
         A::kMayBe,
         A::kHeld},
        {"port error before B",
         fault([](Bench& b) { b.s.serial.FailRead(57); }),
         {},
         "port error 57",
         A::kFree,
         A::kFree},
        {"port error after B took",
         fault([](Bench& b) {
             b.radio.onChange = [&b](const radio::RadioState&) { b.s.serial.FailRead(57); };
         }),
         {},
         "port error 57",
         A::kMayBe,
         A::kHeld},
        {"Ctrl-C while B is sent", signalWhileB(SIGINT), {}, "interrupted", A::kMayBe, A::kFree},
        {"SIGTERM while B is sent", signalWhileB(SIGTERM), {}, "interrupted", A::kMayBe, A::kFree},
        {"D refused",
         fault([](Bench& b) { b.radio.faults.status['D'] = '5'; }),
         {},
         "d-status 5",
         A::kHeld,
         A::kHeld},
        {"D silent",
         fault([](Bench& b) { b.radio.faults.silent = "D"; }),
         {},
         "d-no-reply",
         A::kHeld,
         A::kHeld},
        {"read-back differs",
         fault([](Bench& b) { b.radio.faults.changeDigit = 18; }),
         {},
         "verify-differs",
         A::kHeld,
         A::kHeld},
        {"read-back silent",
         fault([](Bench& b) { b.radio.faults.alternate = "A"; }),
         {},
         "verify-no-reply",
         A::kHeld,
         A::kHeld},
    };
}

// Runs every row on the backend.
inline void RunTable(const Backend& backend) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(backend.name + ": " + row.how);
        Bench b(backend);
        row.arrange(b);
        const ModeRun run = b.Program(row.extra);
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u) << run.out << run.err;
        EXPECT_EQ(records[0].result, row.result) << run.out << run.err;
        std::string question;
        EXPECT_EQ(Named(b.AnotherRadioAsks(question)), std::string(Named(row.after)));
        EXPECT_EQ(question.rfind(QuestionLead(row.after, records[0].serial), 0), 0u)
            << "[" << question << "]";
        EXPECT_LE(question.size(), fleet::kQuestionRoom);
        // The read tells what the radio really keeps, and the register believes it.
        b.radio.faults = {};
        b.radio.onChange = nullptr;
        b.Read();
        EXPECT_EQ(b.RadioHoldsIt(), row.afterRead == Answer::kHeld);
        EXPECT_EQ(Named(b.AnotherRadioAsks(question)), std::string(Named(row.afterRead))) << [&] {
            std::string all;
            for (const reg::Record& r : b.s.RegisterRecords())
                all += r.operation + " " + r.serial + " " + r.result + " read " +
                       (r.readIdent ? std::to_string(*r.readIdent) : "-") + "\n";
            return all;
        }();
    }
}

// The run killed after B (kill -9, a power cut): its claim is left with no record, and once it
// has run out its radio may hold the ident; a read of the radio settles it.
inline void RunKilledAfterB(const Backend& backend) {
    Bench b(backend);
    {
        reg::SiteRegister killed(b.s.site.registerAt, b.s.files);
        ASSERT_NE(killed.Claim(kKey, "654321", "bench 1", b.s.clock.UtcMillis(), false).claimId,
                  "");
    }  // gone without a record or an end of its claim
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kBeingSent);
    b.Age(11 * 60'000);
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kMayBe);
    EXPECT_EQ(question.rfind(QuestionLead(Answer::kMayBe, "654321"), 0), 0u) << question;
    // Another run of the command line for another radio is refused it without --force.
    b.radio.State().serial = "777001";
    ModeRun run = b.Program();
    EXPECT_NE(run.out.find("may be in 654321"), std::string::npos) << run.out << run.err;
    EXPECT_EQ(b.Letters().find('B'), std::string::npos);
    // The radio read: it holds what it was read to hold (not 5/1234), and the ident is free.
    b.radio.State().serial = "654321";
    b.Read();
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kFree);
}

// A register busy at the check: never taken as free. The command line refuses the radio with
// the reason.
inline void RunBusyAtTheCheck(const Backend& backend) {
    Bench b(backend);
    reg::SiteRegister(b.s.site.registerAt, b.s.files);  // the register there, as at any bench
    std::shared_ptr<void> held = b.Lock();
    const ModeRun run = b.Program();
    EXPECT_NE(run.out.find("Register busy - ident 5/1234 not checked"), std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(b.Letters().find('B'), std::string::npos) << b.Letters();
}

// The same with --force: it programs, and the radio then holds the ident.
inline void RunBusyAtTheCheckForced(const Backend& backend) {
    Bench b(backend);
    reg::SiteRegister(b.s.site.registerAt, b.s.files);
    {
        std::shared_ptr<void> held = b.Lock();
        const ModeRun forced = b.Program({"--force"});
        EXPECT_NE(forced.out.find("\tok"), std::string::npos) << forced.out << forced.err;
    }
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kMayBe) << question;
}

// The register busy past its time-out when the record is written (B accepted): the record waits
// in the spool and the claim holds the ident meanwhile; replayed late, the record still holds
// it, outcome unknown until a read.
inline void RunBusyAtTheRecord(const Backend& backend) {
    Bench b(backend);
    std::shared_ptr<void> held;
    b.radio.onChange = [&](const radio::RadioState&) {
        if (!held) held = b.Lock();
    };
    const ModeRun run = b.Program();
    held.reset();
    b.radio.onChange = nullptr;
    EXPECT_EQ(reg::WaitingRecords(b.s.files).size(), 1u) << run.out << run.err;
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kMayBe) << question;
    b.Read();
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kHeld) << question;
}

// A radio that tells no serial holds the ident as "a radio of unknown serial", named with the
// bench and date; the operator's Y for another radio ends that hold.
inline void RunNoSerial(const Backend& backend) {
    Bench b(backend);
    b.radio.State().serial = "FFFFFF";
    b.Program();
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kHeld);
    EXPECT_EQ(question.rfind("Ident 5/1234 is in a radio of no serial, bench ", 0), 0u) << question;
    b.radio.State().serial = "777001";
    EXPECT_NE(b.Program().out.find("no serial"), std::string::npos);
    b.Program({"--force"});
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kHeld);  // 777001's now
    EXPECT_EQ(question.rfind("Ident 5/1234 is in radio 777001 since ", 0), 0u) << question;
}

// --restore puts the backed-up block (the radio's before the run) back: the radio holds its
// ident again, and 5/1234 no more.
inline void RunRestore(const Backend& backend) {
    Bench b(backend);
    b.Program();
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 1u);
    const ModeRun run = RunModeOnRig(b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(),
                                     {"--restore", records[0].uuid}, "");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kFree) << question;
    const std::optional<reg::IdentKey> before = link::ImageIdent(records[0].backup);
    ASSERT_TRUE(before);
    reg::SiteRegister site(b.s.site.registerAt, b.s.files);
    const reg::IdentClaimAnswer old =
        site.Claim(*before, "777777", "bench 9", b.s.clock.UtcMillis(), false);
    ASSERT_TRUE(old.heldBy);
    EXPECT_EQ(old.heldBy->serial, "654321");
}

// --reprogram sends a record's payloads again: to the radio of the record it holds the ident as
// before; forced to another radio, that radio holds it and the first one no more.
inline void RunReprogram(const Backend& backend) {
    Bench b(backend);
    b.Program();
    const std::string uuid = b.s.RegisterRecords().at(0).uuid;
    auto reprogram = [&b, &uuid](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reprogram", uuid});
        return RunModeOnRig(b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(), args, "");
    };
    EXPECT_EQ(reprogram({}).status, 0);
    std::string question;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kHeld);
    EXPECT_EQ(question.rfind(QuestionLead(Answer::kHeld, "654321"), 0), 0u) << question;
    b.radio.State().serial = "777001";
    const ModeRun forced = reprogram({"--force"});
    EXPECT_EQ(forced.status, 0) << forced.out << forced.err;
    EXPECT_EQ(b.AnotherRadioAsks(question), Answer::kHeld);
    EXPECT_EQ(question.rfind(QuestionLead(Answer::kHeld, "777001"), 0), 0u) << question;
}

// Benches whose clocks are off: one 11 minutes ahead of the bench sending the ident, one an
// hour behind. A server decides by its own clock, so the claim is still "being sent"; on a file
// the benches' clocks decide, and a claim that looks run out to one of them still holds the
// ident for its radio. Never free.
inline void RunClocksOff(const Backend& backend) {
    struct Case {
        const char* what;
        int64_t claimerOffMs, askerOffMs;
    };
    for (const Case& c : {Case{"the asking bench 11 minutes ahead", 0, 11 * 60'000},
                          Case{"the claiming bench an hour behind", -3'600'000, 0}}) {
        SCOPED_TRACE(c.what);
        Bench b(backend);
        reg::SiteRegister sending(b.s.site.registerAt, b.s.files);
        ASSERT_NE(
            sending.Claim(kKey, "654321", "bench 1", b.s.clock.UtcMillis() + c.claimerOffMs, false)
                .claimId,
            "");
        reg::SiteRegister asking(b.s.site.registerAt, b.s.files);
        const reg::IdentClaimAnswer a =
            asking.Claim(kKey, "777777", "bench 2", b.s.clock.UtcMillis() + c.askerOffMs, false);
        EXPECT_EQ(a.claimId, "");
        ASSERT_TRUE(a.heldBy);
        EXPECT_EQ(a.heldBy->serial, "654321");
        if (backend.serverClock) {
            EXPECT_EQ(a.heldBy->kind, reg::IdentHolder::Kind::kBeingSent);
        }
    }
}

}  // namespace vtr::test::promise
