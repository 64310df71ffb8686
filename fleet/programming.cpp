// Programming a radio from the box screen: the checks, the confirmation, the interrogation and
// the two write messages, dispatcher programming and the next consecutive ident. Each run,
// whatever came of it, leaves one record in the register.
#include <optional>
#include <utility>

#include "fleet/box-layout.h"
#include "fleet/fleet-session.h"
#include "fleet/ident-holder.h"
#include "fleet/payloads.h"
#include "fleet/verify.h"
#include "frame/menu-letters.h"
#include "frame/message-ids.h"
#include "frame/recorder.h"
#include "frame/sha256.h"
#include "link/link.h"

namespace vtr::fleet {

namespace {

struct Failure {
    std::string text;
    int box;
};

std::optional<Failure> FirstFailedCheck(FleetSession& s) {
    const FleetRecord& f = s.fleet;
    if (f.Value(fv::kIdent) < f.Value(fv::kIbi))
        return Failure{s.Msg(msg::kIbiAboveIdent), fv::kIbi};
    if (s.variant.ibiGbiEven && f.Value(fv::kIbi) % 2 != 0)
        return Failure{"IBI must be even", fv::kIbi};
    if (s.variant.ibiGbiEven && f.Value(fv::kGbi) % 2 != 0)
        return Failure{"GBI must be even", fv::kGbi};
    if (f.Value(fv::kNoDirMenu) <= 0 && f.Value(fv::DirIdent(1)) <= 0)
        return Failure{s.Msg(msg::kNoBox1Ident), fv::DirPrefix(1)};
    int tooLong = 0;
    for (int n = kNumberTexts; n >= 1; --n) {
        if (f.Value(fv::Kind(n)) != 1) continue;
        int digits = 0;
        for (char c : f.Number(n))
            if (static_cast<unsigned char>(c) > 47) ++digits;
        if (digits > 9) tooLong = n;
    }
    if (tooLong)
        return Failure{s.Msg(msg::kPabxTooLong), fv::Kind(tooLong) + s.variant.pabxCheckBoxOffset};
    return std::nullopt;
}

// One message on its own opening of the port; its reply.
std::string Exchange(FleetSession& s, char command, const std::string& payload, bool withChecksum) {
    link::Link port(s.prog);
    std::string reply = port.Exchange(command, payload, withChecksum);
    port.Close();
    return reply;
}

// What came of one programming run.
struct Outcome {
    std::string result;   // the record's result: "ok", "no-reply", "status 3", "d-no-reply", ...
    std::string mistake;  // the text of the mistake box, empty for "ok"
    std::string shown;    // what the record keeps as shown
};

constexpr const char* kOk = "ok";
constexpr const char* kRefused = "refused";

Outcome Failed(std::string result, const std::string& mistake) {
    return {std::move(result), mistake, mistake};
}

// A write message's failure: no reply, or a status other than "7". D's results begin "d-" (the
// radio keeps the B block it accepted).
Outcome WriteRefused(FleetSession& s, const std::string& status, const std::string& resultLead) {
    if (status.empty()) return Failed(resultLead + "no-reply", s.Msg(msg::kNoReply));
    return Failed(resultLead + "status " + status,
                  link::StatusText(s.prog, status, link::StatusTexts::kProgramming));
}

// The SHA-256 of a file's contents as they are on disk, empty when it is not there (a fleet never
// saved) or cannot be read. It is read through a Files of its own, so that what the session last
// saw of the file (asked about before a save replaces a file changed on disk) stays as it was.
std::string FileSha256(const platform::Files& files, const std::string& name) {
    const platform::Files own(files.Directory());
    try {
        return own.Exists(name) ? frame::Sha256Hex(own.Read(name)) : "";
    } catch (const RunError&) {
        return "";
    }
}

// The fleet and the files it was sent from, as the run begins.
void RecordFleet(FleetSession& s, reg::Record& r) {
    const platform::Files& files = s.kit.Platform().files;
    r.prefix = s.fleet.Value(fv::kPrefix);
    r.ident = s.fleet.Value(fv::kIdent);
    r.networkName = s.networkName;
    r.fleetFile = s.fleetFile;
    r.fleetSha256 = FileSha256(files, r.fleetFile);
    r.networkFile = s.networkName.substr(0, s.networkName.find_last_not_of(' ') + 1) + ".NET";
    r.networkSha256 = FileSha256(files, r.networkFile);
}

// Interrogation, the backup of the block (when there is a register), "B", "D" and the
// read-back. The record is filled in as the run goes, so that a run-time error leaves it
// complete up to that point.
Outcome ProgrammingRun(FleetSession& s, frame::Recording& recording, IdentClaim& claim) {
    frame::Kit& kit = s.kit;
    reg::Record& record = recording.record;
    if (recording.On()) RecordFleet(s, record);
    s.verify.reset();
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    kit.Print(s.Msg(msg::kInterrogating));
    kit.Colour(7, 0);
    std::string reply = Exchange(s, s.variant.interrogation, "", false);
    if (reply.empty()) return Failed("no-reply", s.Msg(msg::kNoReply));
    RadioIdentity& radio = s.Memory().radio;
    radio = s.variant.readIdentity(reply, radio);
    const std::string& version =
        s.variant.radioTellsVersion ? radio.version : s.prog.profile.version;
    // What this reply told: portprog shows the last serial again for a radio that has none
    // set, but the record names no radio it was not told.
    record.serial = s.variant.readIdentity(reply, RadioIdentity{}).serial;
    record.radioVersion = version;
    // mobprog interrogates with A: its reply is the block as the radio keeps it.
    const bool interrogationIsImage = s.variant.interrogation == 'A';
    if (interrogationIsImage) record.backup = reply;
    kit.Pause(0.1);
    kit.PrintAt(20, 48, 2, s.Msg(msg::kSerialLead) + radio.serial);
    // Never two radios with one ident: another radio holding it is asked about first, and
    // No sends nothing.
    if (!claim.Take(record.serial)) return {kRefused, "", claim.Asked()};
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    kit.Print(s.Msg(msg::kProgrammingLead) + version + s.Msg(msg::kProgrammingSerial) +
              radio.serial + s.Msg(msg::kPleaseWait));
    kit.Colour(7, 0);
    // portprog's block before it is overwritten, for the register only: without one the
    // exchange stays as it always was.
    if (recording.On() && !interrogationIsImage) {
        record.backup = Exchange(s, 'A', "", false);
        if (record.backup.empty()) return Failed("no-reply", s.Msg(msg::kNoReply));
        kit.Pause(0.1);
    }

    std::optional<SerialTail> tail;
    if (s.variant.serialInFleetBlock) tail = SerialTail{radio.checkByte, radio.serial};
    const std::string block = FleetBlock(s.fleet, s.net, s.networkName, tail);
    record.payloads = "B " + block;
    std::string status = link::ReplyStatus(Exchange(s, 'B', block, true));
    if (status != "7") return WriteRefused(s, status, "");
    claim.BAccepted();
    kit.Pause(0.1);
    const NetworkRules rules{s.variant.ponPofCarryDataFeatures,
                             s.variant.callDiversionGatesFeature41};
    const std::string network = NetworkBlock(s.net, s.fleet, s.prog.config, s.dispatcher, rules);
    record.payloads += "\nD " + network;
    status = link::ReplyStatus(Exchange(s, 'D', network, true));
    if (status != "7") return WriteRefused(s, status, "d-");
    if (!s.prog.site.verify) return {kOk, "", s.Msg(msg::kProgramAnother)};
    kit.Pause(0.1);
    s.verify = ReadBack(s.prog, block, s.variant.serialInFleetBlock);
    record.verify = s.verify->image;
    switch (s.verify->outcome) {
        case VerifyOutcome::kEqual:
            break;
        case VerifyOutcome::kNoReply:
            return Failed("verify-no-reply", s.Msg(msg::kNoReply));
        case VerifyOutcome::kDiffers: {
            // The screen names the field only, to fit row 24; the record keeps both values.
            Outcome o = Failed("verify-differs", ReadBackDiffersText(*s.verify));
            o.shown += ": sent " + s.verify->sent + ", kept " +
                       (s.verify->kept.empty() ? "nothing" : s.verify->kept);
            return o;
        }
    }
    return {kOk, "", s.Msg(msg::kProgramAnother)};
}

// One run with its record, written before anything further is asked: after the failure's own
// mistake, or before the success prompt. The ident's claim ends after the record is written.
// The record's result.
std::string RecordedRun(FleetSession& s) {
    IdentClaim claim(s);
    frame::Recording recording(s.prog.records, s.kit.Platform().clock, "program",
                               s.prog.comOptions);
    const Outcome outcome = ProgrammingRun(s, recording, claim);
    if (!outcome.mistake.empty()) s.kit.ShowMistake(outcome.mistake);
    recording.Finish(outcome.result, outcome.shown);
    return outcome.result;
}

// The checks, the confirmation and the runs, until the operator goes back to the box screen.
Next CheckAndProgram(FleetSession& s) {
    frame::Kit& kit = s.kit;
    for (;;) {
        if (std::optional<Failure> failure = FirstFailedCheck(s)) {
            kit.ShowMistake(failure->text);
            s.box = failure->box;
            return Next::kBoxLoop;
        }
        kit.Colour(7, 0);
        std::string answer = kit.EditLine(s.Msg(msg::kOkToProgram), 1, frame::kModeYesNo);
        if (frame::IsAnswerLetter(answer, kit.no)) return Next::kBoxScreen;
        if (!frame::IsAnswerLetter(answer, kit.yes)) continue;

        for (;;) {
            const std::string result = RecordedRun(s);
            if (result == kOk) break;
            if (result == kRefused) return Next::kBoxScreen;
            if (!frame::IsAnswerLetter(kit.EditLine(s.Msg(msg::kTryAgain), 1, frame::kModeYesNo),
                                       kit.yes))
                return Next::kBoxScreenFromHelp;
        }
        for (;;) {
            answer = kit.EditLine(s.Msg(msg::kProgramAnother), 1, frame::kModeUpper);
            if (frame::IsAnswerLetter(answer, kit.yes)) return Next::kBoxLoopFromDashes;
            if (frame::IsAnswerLetter(answer, kit.no)) return Next::kEndOption;
            if (frame::IsAnswerLetter(answer, kit.messages.Letter(msg::kConsecutiveLetter))) break;
        }
        // The next consecutive ident, with no range test; the value stays within 16 bits.
        int& ident = s.fleet.Value(fv::kIdent);
        if (ident >= 32767) throw RunError(kOverflow, "individual ident past 32767");
        ++ident;
        SkipHeldIdents(s);  // idents other radios hold are passed over
        ShowBox(s, fv::kIdent, false);
    }
}

}  // namespace

Next ProgramRadio(FleetSession& s) {
    ShowBox(s, s.box, false);
    return CheckAndProgram(s);
}

Next ProgramDispatcher(FleetSession& s) {
    frame::Kit& kit = s.kit;
    ShowBox(s, s.box, false);
    ProgrammingMemory& memory = s.Memory();
    if (memory.dispatcherProgrammed &&
        !frame::IsAnswerLetter(kit.EditLine(s.Msg(msg::kDispatcherAgain), 1, frame::kModeYesNo),
                               kit.yes))
        return Next::kBoxScreen;
    const int data = s.fleet.Value(fv::kData);
    if (data <= 0) {
        kit.ShowMistake(s.Msg(msg::kSetBaudRate) + s.variant.baudMistakeTail);
        s.box = fv::kData;
        return Next::kBoxLoop;
    }
    const std::string question = s.Msg(msg::kDispatcherQuestion) + (data == 1 ? "1200" : "9600") +
                                 s.Msg(msg::kDispatcherQuestionTail);
    if (!frame::IsAnswerLetter(kit.EditLine(question, 1, frame::kModeYesNo), kit.yes))
        return Next::kBoxScreen;
    memory.dispatcherProgrammed = true;
    s.dispatcher = true;
    return CheckAndProgram(s);
}

}  // namespace vtr::fleet
