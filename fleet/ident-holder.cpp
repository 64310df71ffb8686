#include "fleet/ident-holder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/errors.h"
#include "screen/escape-answer.h"
#include "screen/menu-letters.h"
#include "text/format.h"
#include "text/printable-text.h"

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

reg::IdentKey FleetIdentKey(FleetSession& s) {
    return {BlockNetworkName(s.networkName), s.fleet.Value(fv::kPrefix), s.fleet.Value(fv::kIdent)};
}

namespace {

// "head" + what + "tail", with `what` cut (ending in "..") to fit kQuestionRoom.
std::string Fitted(const std::string& head, const std::string& what, const std::string& tail) {
    if (head.size() + what.size() + tail.size() <= kQuestionRoom) return head + what + tail;
    const size_t room = kQuestionRoom - std::min(kQuestionRoom, head.size() + tail.size());
    return head + what.substr(0, room > 2 ? room - 2 : 0) + ".." + tail;
}

std::string IdentText(int prefix, int ident) {
    return "Ident " + std::to_string(prefix) + "/" + std::to_string(ident);
}

constexpr const char* kAnyway = " - program anyway (Y/N)";

}  // namespace

std::string ClaimedIdentQuestion(int prefix, int ident, const std::string& bench) {
    return Fitted(IdentText(prefix, ident) + " is being sent on bench ", bench, kAnyway);
}

std::string UnknownOutcomeQuestion(int prefix, int ident, const std::string& serial,
                                   int64_t sinceMs, const frame::MonthNames& months) {
    const std::string month = months[static_cast<size_t>(MonthIndex(sinceMs))].substr(0, 3);
    return Fitted(IdentText(prefix, ident) + " may be in ", serial,
                  " (unfinished " + DateText(sinceMs, month) + ")" + kAnyway);
}

std::string NoSerialQuestion(int prefix, int ident, const std::string& bench, int64_t sinceMs,
                             const frame::MonthNames& months) {
    const std::string month = months[static_cast<size_t>(MonthIndex(sinceMs))].substr(0, 3);
    return Fitted(IdentText(prefix, ident) + " is in a radio of no serial, bench ", bench,
                  " " + DateText(sinceMs, month) + kAnyway);
}

std::string UncheckedIdentQuestion(int prefix, int ident, const std::string& why) {
    return "Register " + why + " - ident " + std::to_string(prefix) + "/" + std::to_string(ident) +
           " not checked" + kAnyway;
}

std::string QuestionFor(const reg::IdentKey& key, const reg::IdentHolder& held,
                        const frame::MonthNames& months) {
    using Kind = reg::IdentHolder::Kind;
    // The serial a radio told and the bench another site named, as they can be shown.
    reg::IdentHolder by = held;
    by.serial = frame::Printable(held.serial);
    by.bench = frame::Printable(held.bench);
    if (by.kind == Kind::kBeingSent) return ClaimedIdentQuestion(key.prefix, key.ident, by.bench);
    if (!reg::SerialKnown(by.serial))
        return NoSerialQuestion(key.prefix, key.ident, by.bench, by.sinceMs, months);
    if (by.kind == Kind::kUnknown)
        return UnknownOutcomeQuestion(key.prefix, key.ident, by.serial, by.sinceMs, months);
    return HeldIdentQuestion(key.prefix, key.ident, by.serial, by.sinceMs, months);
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

IdentClaim::IdentClaim(frame::Program& prog, reg::IdentKey key, HeldIdentAnswer answer)
    : prog_(prog), key_(std::move(key)), answer_(std::move(answer)) {}

bool IdentClaim::Take(const std::string& serial, const SearchOn& searchOn) {
    frame::Recorder* recorder = prog_.records.recorder;
    if (!recorder) return true;
    const platform::Clock& clock = prog_.Platform().clock;
    reg::IdentClaimAnswer answer =
        recorder->Claim(key_, serial, prog_.records.bench, clock.UtcMillis(), false);
    // Another bench won the ident between the search and this claim: the caller's own choice
    // moves on to the next free one rather than the radio going unprogrammed.
    for (int searched = 0; searchOn && searched < kSearches && answer.unchecked.empty() &&
                           answer.claimId.empty() && answer.heldBy;
         ++searched) {
        const std::optional<reg::IdentKey> next = searchOn(key_);
        if (!next) break;
        key_ = *next;
        answer = recorder->Claim(key_, serial, prog_.records.bench, clock.UtcMillis(), false);
    }
    if (!answer.unchecked.empty()) {
        // Never "free" when the register could not say: the operator decides.
        asked_ = UncheckedIdentQuestion(key_.prefix, key_.ident, answer.unchecked);
        return answer_(asked_);
    }
    if (answer.claimId.empty() && answer.heldBy) {
        asked_ = QuestionFor(key_, *answer.heldBy, prog_.kit.months);
        if (!answer_(asked_)) return false;
        answer = recorder->Claim(key_, serial, prog_.records.bench, clock.UtcMillis(), true);
    }
    id_ = answer.claimId;
    return true;
}

IdentClaim::~IdentClaim() {
    frame::Recorder* recorder = prog_.records.recorder;
    if (!recorder || id_.empty()) return;
    try {
        recorder->EndClaim(id_, bSent_);
    } catch (...) {
        // An unended claim runs out by itself; the run's result stands.
    }
}

std::string SkippedIdentsText(int skipped) {
    return "Skipped " + std::to_string(skipped) + (skipped == 1 ? " ident" : " idents") +
           " held by other radios";
}

namespace {

// The first free ident from the fleet's, put in its box with how many were passed over.
reg::FreeIdent MoveToFreeIdent(FleetSession& s, frame::Recorder& recorder) {
    const reg::FreeIdent free = recorder.NextFreeIdent(FleetIdentKey(s), s.Memory().radio.serial,
                                                       s.kit.Platform().clock.UtcMillis());
    if (free.ident && free.skipped > 0) {
        s.fleet.Value(fv::kIdent) = *free.ident;
        ShowBox(s, fv::kIdent, false);
        s.kit.ShowMistake(SkippedIdentsText(free.skipped));
    }
    return free;
}

}  // namespace

int SkipHeldIdents(FleetSession& s) {
    frame::Recorder* recorder = s.prog.records.recorder;
    if (!recorder) return 0;
    const reg::FreeIdent free = MoveToFreeIdent(s, *recorder);
    if (!free.ident) throw RunError(kOverflow, "individual ident past 32767");
    return free.skipped;
}

bool SearchOnFrom(FleetSession& s, const reg::IdentKey& taken) {
    frame::Recorder* recorder = s.prog.records.recorder;
    if (!recorder) return false;
    const int before = s.fleet.Value(fv::kIdent);
    s.fleet.Value(fv::kIdent) = taken.ident;
    if (!MoveToFreeIdent(s, *recorder).ident) {
        s.fleet.Value(fv::kIdent) = before;
        return false;
    }
    return true;
}

}  // namespace vtr::fleet
