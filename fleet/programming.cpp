// Programming a radio from the box screen: the checks, the confirmation, the interrogation and
// the two write messages, dispatcher programming and the next consecutive ident. Each run,
// whatever came of it, leaves one record in the register.
#include <optional>
#include <utility>

#include "fleet/box-layout.h"
#include "fleet/fleet-session.h"
#include "fleet/ident-holder.h"
#include "fleet/payloads.h"
#include "fleet/programming-run.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "text/printable-text.h"

namespace vtr::fleet {

namespace {

// What a programming run shows on the box screen: its steps on row 23, the serial on row 20,
// the mistake on row 24. The radio's version and serial as frame::Printable shows them.
class ScreenRun : public RunObserver {
  public:
    explicit ScreenRun(FleetSession& s) : s_(s) {}
    void Interrogating() override {
        frame::Kit& kit = s_.kit;
        kit.Colour(14, 0);
        kit.Locate(23, 1);
        kit.Print(s_.Msg(msg::kInterrogating));
        kit.Colour(7, 0);
    }
    void RadioFound(const std::string& serial) override {
        s_.kit.PrintAt(20, 48, 2, s_.Msg(msg::kSerialLead) + frame::Printable(serial));
    }
    void Programming(const std::string& version, const std::string& serial) override {
        frame::Kit& kit = s_.kit;
        kit.Colour(14, 0);
        kit.Locate(23, 1);
        kit.Print(s_.Msg(msg::kProgrammingLead) + frame::Printable(version) +
                  s_.Msg(msg::kProgrammingSerial) + frame::Printable(serial) +
                  s_.Msg(msg::kPleaseWait));
        kit.Colour(7, 0);
    }
    void Mistake(const std::string& text) override { s_.kit.ShowMistake(text); }

  private:
    FleetSession& s_;
};

// One run with its record, written before anything further is asked: after the failure's own
// mistake, or before the success prompt. The ident's claim ends after the record is written.
// An ident the consecutive series chose (`chosen`) that another bench took meanwhile is given up
// for the next free one; the operator's own is never changed. The record's result.
std::string RecordedRun(FleetSession& s, bool chosen) {
    s.verify.reset();
    ScreenRun screen(s);
    RunPlan plan = PlanOf(s);
    if (chosen)
        plan.searchOn = [&s](const reg::IdentKey& taken) -> std::optional<RunPlan> {
            if (!SearchOnFrom(s, taken)) return std::nullopt;
            return PlanOf(s);
        };
    RunOutcome outcome = RecordedProgrammingRun(s.prog, s.variant, plan, s.Memory().radio, screen,
                                                RowQuestion(s.kit));
    s.verify = std::move(outcome.verify);
    return outcome.result;
}

// The checks, the confirmation and the runs, until the operator goes back to the box screen.
Next CheckAndProgram(FleetSession& s) {
    frame::Kit& kit = s.kit;
    bool chosen = false;  // the ident is the series' next, not the one the operator gave
    for (;;) {
        if (std::optional<CheckFailure> failure = FirstFailedCheck(s)) {
            kit.ShowMistake(failure->text);
            s.box = failure->box;
            return Next::kBoxLoop;
        }
        kit.Colour(7, 0);
        std::string answer = kit.EditLine(s.Msg(msg::kOkToProgram), 1, frame::kModeYesNo);
        if (frame::IsAnswerLetter(answer, kit.no)) return Next::kBoxScreen;
        if (!frame::IsAnswerLetter(answer, kit.yes)) continue;

        for (;;) {
            const std::string result = RecordedRun(s, chosen);
            if (result == kRunOk) break;
            if (result == kRunRefused) return Next::kBoxScreen;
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
        // The next radio of the series: a register lost since the last one is reached again
        // first, so that the search below asks it.
        if (frame::Recorder* recorder = s.prog.records.recorder)
            recorder->Reach(kit.Platform().clock);
        chosen = true;
        // The next consecutive ident, with no range test; the value stays within 16 bits.
        int& ident = s.fleet.Value(fv::kIdent);
        if (ident >= 32767) throw RunError(kOverflow, "individual ident past 32767");
        ++ident;
        SkipHeldIdents(s);  // idents other radios hold are passed over
        ShowBox(s, fv::kIdent, false);
    }
}

}  // namespace

std::optional<CheckFailure> FirstFailedCheck(FleetSession& s) {
    const FleetRecord& f = s.fleet;
    if (f.Value(fv::kIdent) < f.Value(fv::kIbi))
        return CheckFailure{s.Msg(msg::kIbiAboveIdent), fv::kIbi};
    if (s.variant.ibiGbiEven && f.Value(fv::kIbi) % 2 != 0)
        return CheckFailure{"IBI must be even", fv::kIbi};
    if (s.variant.ibiGbiEven && f.Value(fv::kGbi) % 2 != 0)
        return CheckFailure{"GBI must be even", fv::kGbi};
    if (f.Value(fv::kNoDirMenu) <= 0 && f.Value(fv::DirIdent(1)) <= 0)
        return CheckFailure{s.Msg(msg::kNoBox1Ident), fv::DirPrefix(1)};
    int tooLong = 0;
    for (int n = kNumberTexts; n >= 1; --n) {
        if (f.Value(fv::Kind(n)) != 1) continue;
        int digits = 0;
        for (char c : f.Number(n))
            if (static_cast<unsigned char>(c) > 47) ++digits;
        if (digits > 9) tooLong = n;
    }
    if (tooLong)
        return CheckFailure{s.Msg(msg::kPabxTooLong),
                            fv::Kind(tooLong) + s.variant.pabxCheckBoxOffset};
    return std::nullopt;
}

RunPlan PlanOf(FleetSession& s) {
    RunPlan plan;
    plan.block = FleetBlock(s.fleet, s.net, s.networkName, std::nullopt);
    const NetworkRules rules{s.variant.ponPofCarryDataFeatures,
                             s.variant.callDiversionGatesFeature41};
    plan.network = NetworkBlock(s.net, s.fleet, s.prog.config, s.dispatcher, rules);
    plan.ident = FleetIdentKey(s);
    plan.fleetFile = s.fleetFile;
    plan.networkFile = s.networkName.substr(0, s.networkName.find_last_not_of(' ') + 1) + ".NET";
    return plan;
}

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
