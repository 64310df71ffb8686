#include "fleet/programming-run.h"

#include <optional>
#include <utility>

#include "link/link.h"
#include "link/reply-fields.h"
#include "record/recorder.h"
#include "record/sha256.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::fleet {

namespace {

// One message on its own opening of the port; its reply.
frame::Reply Exchange(frame::Program& prog, char command, const std::string& payload,
                      bool withChecksum) {
    link::Link port(prog);
    frame::Reply reply = port.Exchange(command, payload, withChecksum);
    port.Close();
    return reply;
}

RunOutcome Failed(std::string result, const std::string& mistake) {
    return {std::move(result), mistake, mistake, std::nullopt, ""};
}

// No reply, or one that is not well formed: the run ends as the Parts end it for no reply, with
// the mistake of what came ("did not reply", "gave an unreadable reply - B").
RunOutcome NotAnswered(frame::Program& prog, const frame::Reply& reply,
                       const std::string& noReplyResult) {
    return Failed(reply.FailedResult(noReplyResult),
                  link::FailedReplyText(prog, reply, prog.kit.Msg(msg::kNoReply)));
}

// A write message refused with a status other than "7". D's results begin "d-" (the radio keeps
// the B block it accepted).
RunOutcome WriteRefused(frame::Program& prog, const std::string& status,
                        const std::string& resultLead) {
    return Failed(resultLead + "status " + status,
                  link::StatusText(prog, status, link::StatusTexts::kProgramming));
}

// The SHA-256 of a file's contents as they are on disk (read aside, as the recorder reads), empty
// when it is not there (a fleet never saved) or cannot be read.
std::string FileSha256(const platform::Files& files, const std::string& name) {
    if (name.empty()) return "";
    const std::optional<std::string> contents = frame::ReadAside(files, name);
    return contents ? frame::Sha256Hex(*contents) : "";
}

// The ident and the files the run sends from, as it begins.
void RecordPlan(frame::Program& prog, const RunPlan& plan, reg::Record& r) {
    const platform::Files& files = prog.Platform().files;
    r.prefix = plan.ident.prefix;
    r.ident = plan.ident.ident;
    r.networkName = plan.ident.networkName;
    r.fleetFile = plan.fleetFile;
    r.fleetSha256 = plan.fleetSha256 ? *plan.fleetSha256 : FileSha256(files, r.fleetFile);
    r.networkFile = plan.networkFile;
    r.networkSha256 = plan.networkSha256 ? *plan.networkSha256 : FileSha256(files, r.networkFile);
}

// Interrogation, the backup of the block (when there is a register), "B", "D" and the
// read-back. The record is filled in as the run goes, so that a run-time error leaves it
// complete up to that point.
RunOutcome Run(frame::Program& prog, const FleetVariant& variant, const RunPlan& plan,
               RadioIdentity& radio, RunObserver& observer, frame::Recording& recording,
               IdentClaim& claim) {
    // The plan for the ident the claim searched on to, when it did.
    std::optional<RunPlan> moved;
    frame::Kit& kit = prog.kit;
    reg::Record& record = recording.record;
    if (recording.On()) RecordPlan(prog, plan, record);
    observer.Interrogating();
    // mobprog interrogates with A: its reply is the block as the radio keeps it.
    const bool interrogationIsImage = variant.interrogation == 'A';
    const frame::Reply answer = Exchange(prog, variant.interrogation, "", false);
    if (interrogationIsImage) record.backup = answer.bytes;
    // Nothing is taken from a reply that is not well formed: no serial, no block to build on.
    if (!answer.WellFormed()) return NotAnswered(prog, answer, "no-reply");
    const std::string& reply = answer.bytes;
    if (interrogationIsImage && answer.Unformatted())
        return Failed(kRunUnformatted, kit.Msg(msg::kReadUnformatted));
    radio = variant.readIdentity(reply, radio);
    const std::string& version = variant.radioTellsVersion ? radio.version : prog.profile.version;
    // What this reply told: portprog shows the last serial again for a radio that has none
    // set, but the record names no radio it was not told.
    record.serial = variant.readIdentity(reply, RadioIdentity{}).serial;
    record.radioVersion = version;
    observer.RadioFound(radio.serial);
    if (plan.refuseRadio) {
        const std::string why = plan.refuseRadio(record.serial);
        if (!why.empty()) return {kRunRefused, why, why, std::nullopt, ""};
    }
    // Never two radios with one ident: another radio holding it is asked about first, and
    // No sends nothing. The claim is taken while the pause after the interrogation runs.
    const double pauseFrom = prog.Platform().clock.Elapsed();
    IdentClaim::SearchOn searchOn;
    if (plan.searchOn)
        searchOn = [&](const reg::IdentKey& taken) -> std::optional<reg::IdentKey> {
            std::optional<RunPlan> next = plan.searchOn(taken);
            if (!next) return std::nullopt;
            moved = std::move(next);
            return moved->ident;
        };
    const bool taken = claim.Take(record.serial, searchOn);
    if (moved && recording.On()) RecordPlan(prog, *moved, record);
    if (!taken) return {kRunRefused, "", claim.Asked(), std::nullopt, ""};
    if (!claim.Id().empty()) record.uuid = claim.Id();
    const double claimed = prog.Platform().clock.Elapsed() - pauseFrom;
    if (claimed < 0.1) kit.Pause(0.1 - claimed);
    observer.Programming(version, radio.serial);
    // portprog's block before it is overwritten, for the register only: without one the
    // exchange stays as it always was.
    if (recording.On() && !interrogationIsImage) {
        const frame::Reply backup = Exchange(prog, 'A', "", false);
        record.backup = backup.bytes;
        if (!backup.WellFormed()) return NotAnswered(prog, backup, "backup-no-reply");
        kit.Pause(0.1);
    }
    link::NoteBlockRead(record, record.backup);

    // The plan sent: the one given, or the one the claim moved to.
    const RunPlan& sent = moved ? *moved : plan;
    const std::string block =
        variant.serialInFleetBlock && !sent.tailKept
            ? WithSerialTail(sent.block, SerialTail{radio.checkByte, radio.serial})
            : sent.block;
    // The record names the ident the block carries, as sent.
    if (const std::optional<reg::IdentKey> sent = link::BlockIdent(block)) {
        record.networkName = sent->networkName;
        record.prefix = sent->prefix;
        record.ident = sent->ident;
    }
    frame::Reply written;
    {
        link::Link port(prog);
        record.payloads = "B " + block;
        // From here on the radio may hold the block, whatever happens next.
        record.bSent = true;
        claim.BSent();
        written = port.Exchange('B', block, true);
        port.Close();
    }
    if (written.Status().empty()) return NotAnswered(prog, written, "b-no-reply");
    if (written.Status() != "7") return WriteRefused(prog, written.Status(), "");
    if (!sent.network.empty()) {
        kit.Pause(0.1);
        record.payloads += "\nD " + sent.network;
        written = Exchange(prog, 'D', sent.network, true);
        if (written.Status().empty()) return NotAnswered(prog, written, "d-no-reply");
        if (written.Status() != "7") return WriteRefused(prog, written.Status(), "d-");
    }
    if (!prog.site.verify) return {kRunOk, "", kit.Msg(msg::kProgramAnother), std::nullopt, ""};
    kit.Pause(0.1);
    RunOutcome o{kRunOk, "", kit.Msg(msg::kProgramAnother),
                 ReadBack(prog, block, variant.serialInFleetBlock), ""};
    record.verify = o.verify->image;
    if (o.verify->outcome != VerifyOutcome::kNoReply) link::NoteBlockRead(record, record.verify);
    switch (o.verify->outcome) {
        case VerifyOutcome::kEqual:
            break;
        case VerifyOutcome::kNoReply:
            o.result = "verify-no-reply";
            o.mistake = o.shown = kit.Msg(msg::kNoReply);
            break;
        case VerifyOutcome::kUnreadable:
            o.result = "unreadable A";
            o.mistake = o.shown = link::UnreadableText(prog, 'A');
            break;
        case VerifyOutcome::kDiffers:
            // The screen names the field only, to fit row 24; the record keeps both values.
            o.result = "verify-differs";
            o.mistake = o.shown = ReadBackDiffersText(*o.verify);
            o.shown += ": sent " + o.verify->sent + ", kept " +
                       (o.verify->kept.empty() ? "nothing" : o.verify->kept);
            break;
    }
    return o;
}

}  // namespace

RunOutcome RecordedProgrammingRun(frame::Program& prog, const FleetVariant& variant,
                                  const RunPlan& plan, RadioIdentity& radio, RunObserver& observer,
                                  const HeldIdentAnswer& answer) {
    IdentClaim claim(prog, plan.ident, answer);
    frame::Recording recording(prog.records, prog.Platform().clock, plan.operation,
                               prog.comOptions);
    RunOutcome outcome = Run(prog, variant, plan, radio, observer, recording, claim);
    outcome.serial = recording.record.serial;
    if (!outcome.mistake.empty()) observer.Mistake(outcome.mistake);
    recording.Finish(outcome.result, outcome.shown);
    return outcome;
}

}  // namespace vtr::fleet
