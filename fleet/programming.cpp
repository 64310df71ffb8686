// Programming a radio from the box screen: the checks, the confirmation, the interrogation and
// the two write messages, dispatcher programming and the next consecutive ident.
#include <optional>
#include <utility>

#include "fleet/box-layout.h"
#include "fleet/fleet-session.h"
#include "fleet/ident-holder.h"
#include "fleet/payloads.h"
#include "fleet/verify.h"
#include "frame/menu-letters.h"
#include "frame/message-ids.h"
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

// Sends a write message; false (after telling the operator) unless the radio answers "7".
bool Write(FleetSession& s, char command, const std::string& payload) {
    std::string status = link::ReplyStatus(Exchange(s, command, payload, true));
    if (status == "7") return true;
    s.kit.ShowMistake(status.empty()
                          ? s.Msg(msg::kNoReply)
                          : link::StatusText(s.prog, status, link::StatusTexts::kProgramming));
    return false;
}

// Interrogation, "B", "D" and the read-back; false when one of them failed (the operator has
// been told).
bool ProgrammingRun(FleetSession& s) {
    frame::Kit& kit = s.kit;
    s.verify.reset();
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    kit.Print(s.Msg(msg::kInterrogating));
    kit.Colour(7, 0);
    std::string reply = Exchange(s, s.variant.interrogation, "", false);
    if (reply.empty()) {
        kit.ShowMistake(s.Msg(msg::kNoReply));
        return false;
    }
    RadioIdentity& radio = s.Memory().radio;
    radio = s.variant.readIdentity(reply, radio);
    kit.Pause(0.1);
    kit.PrintAt(20, 48, 2, s.Msg(msg::kSerialLead) + radio.serial);
    // Never two radios with one ident: another radio holding it is asked about first.
    if (!MaySendIdent(s, radio.serial)) return false;
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    const std::string& version =
        s.variant.radioTellsVersion ? radio.version : s.prog.profile.version;
    kit.Print(s.Msg(msg::kProgrammingLead) + version + s.Msg(msg::kProgrammingSerial) +
              radio.serial + s.Msg(msg::kPleaseWait));
    kit.Colour(7, 0);

    std::optional<SerialTail> tail;
    if (s.variant.serialInFleetBlock) tail = SerialTail{radio.checkByte, radio.serial};
    const std::string block = FleetBlock(s.fleet, s.net, s.networkName, tail);
    IdentClaim claim(s, radio.serial);
    if (!Write(s, 'B', block)) return false;
    claim.BAccepted();
    kit.Pause(0.1);
    const NetworkRules rules{s.variant.ponPofCarryDataFeatures,
                             s.variant.callDiversionGatesFeature41};
    if (!Write(s, 'D', NetworkBlock(s.net, s.fleet, s.prog.config, s.dispatcher, rules)))
        return false;
    if (!s.prog.site.verify) return true;
    kit.Pause(0.1);
    s.verify = ReadBack(s.prog, block, s.variant.serialInFleetBlock);
    switch (s.verify->outcome) {
        case VerifyOutcome::kEqual:
            return true;
        case VerifyOutcome::kNoReply:
            kit.ShowMistake(s.Msg(msg::kNoReply));
            return false;
        case VerifyOutcome::kDiffers:
            kit.ShowMistake(ReadBackDiffersText(*s.verify));
            return false;
    }
    return false;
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

        while (!ProgrammingRun(s)) {
            if (std::exchange(s.identRefused, false)) return Next::kBoxScreen;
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
