#include "fleet/ident-holder.h"

#include <chrono>

#include "frame/escape-answer.h"
#include "frame/format.h"
#include "frame/menu-letters.h"
#include "platform/errors.h"

namespace vtr::fleet {

namespace {

// The date of a UTC time as "12 Dec 26", with the month name as given.
std::string DateText(int64_t ms, const std::string& monthName) {
    using namespace std::chrono;
    const year_month_day date{floor<days>(sys_time<milliseconds>(milliseconds(ms)))};
    const int year = static_cast<int>(date.year());
    return frame::ZeroPad(static_cast<unsigned>(date.day()), 2) + " " + monthName + " " +
           frame::ZeroPad(((year % 100) + 100) % 100, 2);
}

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
    auto tail = [&] { return " since " + DateText(sinceMs, month) + " - program anyway (Y/N)"; };
    if (head.size() + serial.size() + tail().size() > kQuestionRoom && month.size() > 3)
        month.resize(3);
    const std::string end = tail();
    if (head.size() + serial.size() + end.size() <= kQuestionRoom) return head + serial + end;
    const size_t room = kQuestionRoom - head.size() - end.size();
    return head + serial.substr(0, room > 2 ? room - 2 : 0) + ".." + end;
}

bool HeldByOther(const std::optional<frame::IdentHolder>& holder, const std::string& serial) {
    return holder && (serial.empty() || holder->serial != serial);
}

std::optional<frame::IdentHolder> HolderOfFleetIdent(FleetSession& s) {
    frame::Recorder* recorder = s.prog.records.recorder;
    if (!recorder) return std::nullopt;
    return recorder->HolderOf(BlockNetworkName(s.networkName), s.fleet.Value(fv::kPrefix),
                              s.fleet.Value(fv::kIdent));
}

bool MaySendIdent(FleetSession& s, const std::string& serial) {
    s.identRefused = false;
    const std::optional<frame::IdentHolder> holder = HolderOfFleetIdent(s);
    if (!HeldByOther(holder, serial)) return true;
    frame::Kit& kit = s.kit;
    const std::string question =
        HeldIdentQuestion(s.fleet.Value(fv::kPrefix), s.fleet.Value(fv::kIdent), holder->serial,
                          holder->sinceMs, kit.months);
    for (;;) {
        kit.Colour(7, 0);
        const std::string answer = kit.EditLine(question, 1, frame::kModeYesNo);
        if (frame::IsAnswerLetter(answer, kit.yes)) return true;
        if (frame::IsAnswerLetter(answer, kit.no) || frame::Escaped(answer)) break;
    }
    s.identRefused = true;
    return false;
}

IdentClaim::IdentClaim(FleetSession& s, const std::string& serial)
    : recorder_(s.prog.records.recorder) {
    if (recorder_)
        id_ = recorder_->Claim(BlockNetworkName(s.networkName), s.fleet.Value(fv::kPrefix),
                               s.fleet.Value(fv::kIdent), serial);
}

IdentClaim::~IdentClaim() {
    if (!recorder_ || id_.empty()) return;
    try {
        recorder_->EndClaim(id_, accepted_);
    } catch (...) {
        // An unended claim runs out by itself; the run's result stands.
    }
}

std::string SkippedIdentsText(int skipped) {
    return "Skipped " + std::to_string(skipped) + (skipped == 1 ? " ident" : " idents") +
           " held by other radios";
}

int SkipHeldIdents(FleetSession& s) {
    const std::string& programmed = s.Memory().radio.serial;
    int& ident = s.fleet.Value(fv::kIdent);
    int skipped = 0;
    while (HeldByOther(HolderOfFleetIdent(s), programmed)) {
        if (ident >= 32767) throw RunError(kOverflow, "individual ident past 32767");
        ++ident;
        ++skipped;
    }
    if (skipped > 0) {
        ShowBox(s, fv::kIdent, false);
        s.kit.ShowMistake(SkippedIdentsText(skipped));
    }
    return skipped;
}

}  // namespace vtr::fleet
