/*
 * Asks the register about an ident before it is sent, words the question when another radio or
 * bench has it, and holds a claim while the radio is programmed. IdentClaim::Take makes the claim
 * and its destructor ends it, so the object's lifetime sets how long the ident is reserved.
 * SkipHeldIdents uses the same key to move the fleet on to a free ident. Without a recorder, Take
 * lets the run go on and the skip does nothing.
 */
#include "fleet/ident-holder.h"

#include <chrono>
#include <utility>

#include "frame/escape-answer.h"
#include "frame/format.h"
#include "frame/menu-letters.h"
#include "platform/errors.h"

namespace vtr::fleet {

namespace {

// The date of a UTC time as "12 Dec 26", with the month name as given.
std::string DateText(int64_t ms, const std::string& monthName) {
    using namespace std::chrono;
    // floor rounds towards the earlier day, so 23:59:59.999 still belongs to its own date, also
    // for times before 1970.
    const year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(ms)))};
    const int year = static_cast<int>(date.year());
    return frame::ZeroPad(static_cast<unsigned>(date.day()), 2) + " " + monthName + " " +
           frame::ZeroPad(((year % 100) + 100) % 100, 2);
}

// Counts from 0 to index the month names: December gives 11.
int MonthIndex(int64_t ms) {
    using namespace std::chrono;
    const year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(ms)))};
    return static_cast<int>(static_cast<unsigned>(date.month())) - 1;
}

// The network name as B carries it: 8 characters, padded with blanks.
std::string BlockNetworkName(const std::string& networkName) {
    std::string name = networkName.substr(0, 8);
    name.resize(8, ' ');
    return name;
}

}  // namespace

std::string HeldIdentQuestion(int prefix, int ident, const std::string& serial, int64_t sinceMs,
                              const frame::MonthNames& months) {
    const std::string head =
        "Ident " + std::to_string(prefix) + "/" + std::to_string(ident) + " is in radio ";
    std::string month = months[static_cast<size_t>(MonthIndex(sinceMs))];
    // Captures the month by reference, so calling it again after the cut below gives the shorter
    // text.
    auto tail = [&] { return " since " + DateText(sinceMs, month) + " - program anyway (Y/N)"; };
    if (head.size() + serial.size() + tail().size() > kQuestionRoom && month.size() > 3)
        month.resize(3);
    const std::string end = tail();
    if (head.size() + serial.size() + end.size() <= kQuestionRoom) return head + serial + end;
    // With ident 127/32767 the head takes 28 characters and the end 39, leaving 8: a 20-character
    // serial keeps 6 and gains "..". The month is at most 3 characters by now, which keeps this
    // unsigned subtraction from wrapping.
    const size_t room = kQuestionRoom - head.size() - end.size();
    return head + serial.substr(0, room > 2 ? room - 2 : 0) + ".." + end;
}

frame::IdentKey FleetIdentKey(FleetSession& s) {
    return {BlockNetworkName(s.networkName), s.fleet.Value(fv::kPrefix), s.fleet.Value(fv::kIdent)};
}

std::string ClaimedIdentQuestion(int prefix, int ident, const std::string& bench) {
    const std::string head = "Ident " + std::to_string(prefix) + "/" + std::to_string(ident) +
                             " is being sent on bench ";
    const std::string end = " - program anyway (Y/N)";
    if (head.size() + bench.size() + end.size() <= kQuestionRoom) return head + bench + end;
    // For 127/32767 this is 75 - 39 - 23 = 13, so a longer bench name keeps 11 characters before
    // the dots.
    const size_t room = kQuestionRoom - head.size() - end.size();
    return head + bench.substr(0, room > 2 ? room - 2 : 0) + ".." + end;
}

// The returned function holds a reference to the kit, which must outlive it.
HeldIdentAnswer RowQuestion(frame::Kit& kit) {
    return [&kit](const std::string& question) {
        for (;;) {
            kit.Colour(7, 0);
            const std::string typed = kit.EditLine(question, 1, frame::kModeYesNo);
            if (frame::IsAnswerLetter(typed, kit.yes)) return true;
            if (frame::IsAnswerLetter(typed, kit.no) || frame::Escaped(typed)) return false;
        }
    };
}

IdentClaim::IdentClaim(frame::Program& prog, frame::IdentKey key, HeldIdentAnswer answer)
    : prog_(prog),
      key_(std::move(key)),
      answer_(std::move(answer)),
      exceptions_(std::uncaught_exceptions()) {}

bool IdentClaim::Take(const std::string& serial) {
    frame::Recorder* recorder = prog_.records.recorder;
    if (!recorder) return true;
    const platform::Clock& clock = prog_.Platform().clock;
    frame::IdentClaimAnswer answer =
        recorder->Claim(key_, serial, prog_.records.bench, clock.UtcMillis(), false);
    // An empty claim id together with a holder means the claim was refused. A holder with a bench
    // is a claim in progress; one without is a radio that has the ident.
    if (answer.claimId.empty() && answer.heldBy) {
        const frame::IdentHolder& by = *answer.heldBy;
        asked_ = by.bench.empty() ? HeldIdentQuestion(key_.prefix, key_.ident, by.serial,
                                                      by.sinceMs, prog_.kit.months)
                                  : ClaimedIdentQuestion(key_.prefix, key_.ident, by.bench);
        if (!answer_(asked_)) return false;
        // The last argument is now true, which claims the ident despite its holder. After a No,
        // id_ stays empty and the destructor has nothing to end.
        answer = recorder->Claim(key_, serial, prog_.records.bench, clock.UtcMillis(), true);
    }
    id_ = answer.claimId;
    return true;
}

IdentClaim::~IdentClaim() {
    frame::Recorder* recorder = prog_.records.recorder;
    if (!recorder || id_.empty()) return;
    try {
        // More exceptions in flight than at construction means the run is unwinding, so even an
        // accepted B is then not reported as such. Nothing may escape a destructor, hence the
        // catch.
        recorder->EndClaim(id_, accepted_ && std::uncaught_exceptions() == exceptions_);
    } catch (...) {
        // An unended claim runs out by itself; the run's result stands.
    }
}

std::string SkippedIdentsText(int skipped) {
    return "Skipped " + std::to_string(skipped) + (skipped == 1 ? " ident" : " idents") +
           " held by other radios";
}

int SkipHeldIdents(FleetSession& s) {
    frame::Recorder* recorder = s.prog.records.recorder;
    if (!recorder) return 0;
    const frame::Recorder::FreeIdent free = recorder->NextFreeIdent(
        FleetIdentKey(s), s.Memory().radio.serial, s.kit.Platform().clock.UtcMillis());
    // Checked before the fleet is touched, so the ident is unchanged when this throws.
    if (!free.ident) throw RunError(kOverflow, "individual ident past 32767");
    if (free.skipped > 0) {
        s.fleet.Value(fv::kIdent) = *free.ident;
        ShowBox(s, fv::kIdent, false);
        s.kit.ShowMistake(SkippedIdentsText(free.skipped));
    }
    return free.skipped;
}

}  // namespace vtr::fleet
