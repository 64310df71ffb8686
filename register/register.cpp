#include "register/register.h"

#include <iterator>

#include "platform/errors.h"
#include "register/json-line.h"
#include "register/uuid.h"

namespace vtr::reg {

Register::Register(Opener open, const platform::Files& files)
    : open_(std::move(open)), spool_(files) {
    Retry();
    setAside_.clear();  // told at start-up, with Problem()
}

void Register::NoteSetAside(const std::string& text) {
    SetProblem(problem_ + (problem_.empty() ? "" : "; ") + text,
               reason_.empty() ? "record refused, set aside" : reason_);
    setAside_ += (setAside_.empty() ? "" : "; ") + text;
}

void Register::TellProblemsTo(std::function<void(const std::string&)> tell) {
    tell_ = std::move(tell);
    told_.clear();
    if (!advice_.empty()) tell_(advice_);
    TellProblem();
}

void Register::SetProblem(std::string full, std::string brief) {
    problem_ = std::move(full);
    reason_ = std::move(brief);
}

void Register::TellProblem() {
    if (problem_.empty()) told_.clear();
    if (problem_.empty() || problem_ == told_) return;
    told_ = problem_;
    if (tell_) tell_(problem_);
}

void Register::Stopped(int signal) {
    stoppedBy_ = signal;
    store_.reset();  // its connection is left in the middle of a statement
    SetProblem("the program was stopped (signal " + std::to_string(signal) +
                   ") while the register was working; records wait in " + kSpoolFile,
               "program stopped");
}

void Register::ThrowIfStopped() const {
    if (stoppedBy_ != 0) throw Terminated(stoppedBy_);
}

bool Register::StoreOpen() {
    if (store_) return true;
    if (stoppedBy_ != 0) {
        Stopped(stoppedBy_);  // still the problem
        return false;
    }
    try {
        store_ = open_();
        busy_ = false;
        if (advice_.empty()) {
            advice_ = store_->SchemaAdvice();
            if (!advice_.empty() && tell_) tell_(advice_);
        }
    } catch (const StoreError& e) {
        busy_ = e.kind() == StoreError::Kind::kBusy;
        unreachable_ = e.kind() == StoreError::Kind::kUnreachable;
        SetProblem(e.what(), e.reason());
    } catch (const Terminated& t) {
        Stopped(t.signal());
    }
    return store_ != nullptr;
}

bool Register::Put(const Record& record, Outcome& outcome) {
    if (StoreOpen()) {
        try {
            store_->Write(record);
            outcome = {Kept::kStored, "", "", ""};
            return true;
        } catch (const StoreError& e) {
            std::string why = e.what();
            if (RefusedByStore(*store_, e)) {
                try {
                    spool_.SetAside(record);
                    outcome = {Kept::kRejected,
                               why + " - the record is set aside in " + kRejectedFile,
                               std::string("record refused, set aside in ") + kRejectedFile, ""};
                    return true;
                } catch (const RunError& aside) {
                    why += "; " + std::string(kRejectedFile) + " not written: " + aside.detail();
                }
            }
            SetProblem(why, e.reason());
        } catch (const Terminated& t) {
            Stopped(t.signal());
        }
    }
    outcome.reason = problem_;
    outcome.brief = reason_;
    try {
        spool_.Add(record);
        outcome.kept = Kept::kSpooled;
        return true;
    } catch (const RunError& e) {
        outcome.kept = Kept::kInMemory;
        outcome.reason += "; " + std::string(kSpoolFile) + " not written either: " + e.detail();
        outcome.brief = "store and spool both failed";
        return false;
    }
}

namespace {

// "line 2 is no record", "lines 2 and 6 are no records", "lines 2, 6 and 9 are no records".
std::string BadLinesText(const std::vector<int>& lines) {
    if (lines.size() == 1) return "line " + std::to_string(lines[0]) + " is no record";
    std::string text = "lines ";
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : i + 1 == lines.size() ? " and " : ", ") + std::to_string(lines[i]);
    return text + " are no records";
}

}  // namespace

void Register::Retry() {
    SetProblem("", "");
    std::vector<Record> still;
    std::vector<std::string> setAside;
    for (const auto& record : pending_) {
        Outcome outcome;
        if (!Put(record, outcome)) {
            still.push_back(record);
            SetProblem(outcome.reason, outcome.brief);
        } else if (outcome.kept == Kept::kRejected) {
            setAside.push_back(outcome.reason);
        }
    }
    pending_ = std::move(still);
    if (StoreOpen()) {
        try {
            auto replayed = spool_.Replay(*store_);
            if (!replayed.badLines.empty())
                SetProblem(replayed.keptFile + ": " + BadLinesText(replayed.badLines) +
                               "; the file is kept",
                           "spool line unreadable");
            if (!replayed.unread.empty())
                SetProblem(problem_ + (problem_.empty() ? "" : "; ") + replayed.unread,
                           reason_.empty() ? "spool unreadable" : reason_);
            if (replayed.setAside > 0)
                setAside.push_back(replayed.refusal + " - " + std::to_string(replayed.setAside) +
                                   (replayed.setAside == 1 ? " record" : " records") + " of " +
                                   kSpoolFile + " set aside in " + kRejectedFile);
        } catch (const StoreError& e) {
            SetProblem(e.what(), e.reason());
        } catch (const RunError& e) {
            SetProblem(std::string(kSpoolFile) + ": " + e.detail(), "spool unreadable");
        } catch (const Terminated& t) {
            Stopped(t.signal());
        }
    }
    for (const std::string& text : setAside) NoteSetAside(text);
    TellProblem();
    ThrowIfStopped();
}

Register::Outcome Register::Write(Record record) {
    if (record.uuid.empty()) record.uuid = NewUuid();
    try {
        Retry();
    } catch (const Terminated&) {
        // The record goes to the spool below, and then the program goes on unwinding.
    }
    Outcome outcome;
    if (!Put(record, outcome)) {
        // Kept in memory, it reaches the register after records that may have been made later.
        record.late = true;
        pending_.push_back(std::move(record));
    }
    if (outcome.kept == Kept::kStored && !pending_.empty()) {
        outcome.reason = problem_;
        outcome.brief = reason_;
    }
    outcome.setAside = std::move(setAside_);
    setAside_.clear();
    TellProblem();
    ThrowIfStopped();
    return outcome;
}

bool Register::Reach(platform::Clock& clock) {
    const double start = clock.Elapsed();
    for (size_t tried = 0;; ++tried) {
        unreachable_ = false;
        if (StoreOpen()) {
            try {
                store_->CheckReachable();
                Retry();
                return true;
            } catch (const StoreError& e) {
                unreachable_ = e.kind() == StoreError::Kind::kUnreachable;
                SetProblem(e.what(), e.reason());
            } catch (const Terminated& t) {
                Stopped(t.signal());
            }
        }
        // Only a store that cannot be reached may answer after a wait; a busy one has waited
        // its own time-out, and another failure stays.
        if (!unreachable_ || stoppedBy_ != 0 || tried == std::size(kReachWaits) ||
            clock.Elapsed() - start + kReachWaits[tried] > kReachSeconds)
            break;
        clock.Sleep(kReachWaits[tried]);
    }
    TellProblem();
    ThrowIfStopped();
    return false;
}

std::string Register::Close() {
    try {
        Retry();
    } catch (const Terminated&) {
        // What is left goes out below.
    }
    std::string out;
    for (const auto& record : pending_) out += ToJsonLine(record) + "\n";
    pending_.clear();
    return out;
}

}  // namespace vtr::reg
