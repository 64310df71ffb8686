#include "register/spool.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "platform/errors.h"
#include "register/uuid.h"
#include "text/format.h"

namespace vtr::reg {

namespace {

// The string fields of a record by their key, in the order the line gives them.
struct StringField {
    const char* key;
    std::string Record::*member;
};
constexpr StringField kStringsBefore[] = {
    {"uuid", &Record::uuid},
    {"bench", &Record::bench},
    {"program", &Record::program},
    {"version", &Record::version},
    {"port", &Record::port},
    {"device", &Record::device},
    {"operation", &Record::operation},
    {"serial", &Record::serial},
    {"radio_version", &Record::radioVersion},
};
constexpr StringField kStringsAfter[] = {
    {"network_name", &Record::networkName},
    {"fleet_file", &Record::fleetFile},
    {"fleet_sha256", &Record::fleetSha256},
    {"network_file", &Record::networkFile},
    {"network_sha256", &Record::networkSha256},
    {"payloads", &Record::payloads},
    {"backup", &Record::backup},
    {"verify", &Record::verify},
    {"result", &Record::result},
    {"shown", &Record::shown},
    {"read_network_name", &Record::readNetworkName},
};

void PutString(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void PutKey(std::string& out, const char* key) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void PutOptional(std::string& out, const std::optional<int>& v) {
    out += v ? std::to_string(*v) : "null";
}

// A reader of one line, by hand: the line is small and its form fixed, and a line that is not
// exactly that form is refused rather than half read.
class Reader {
  public:
    explicit Reader(const std::string& text) : s_(text) {}

    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    bool Take(char c) {
        Space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Space();
        return i_ == s_.size();
    }
    bool PeekString() {
        Space();
        return i_ < s_.size() && s_[i_] == '"';
    }
    bool Null() {
        Space();
        if (s_.compare(i_, 4, "null") != 0) return false;
        i_ += 4;
        return true;
    }
    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            switch (s_[i_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = Hex4();
                    if (!cp) return std::nullopt;
                    if (*cp <= 0xFF) {
                        out += static_cast<char>(*cp);
                        break;
                    }
                    uint32_t code = *cp;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (s_.compare(i_, 2, "\\u") != 0) return std::nullopt;
                        i_ += 2;
                        auto low = Hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return std::nullopt;
                    }
                    Utf8(out, code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<int64_t> Integer() {
        Space();
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        size_t digits = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        if (i_ == digits || i_ - digits > 18) return std::nullopt;
        return std::strtoll(s_.c_str() + start, nullptr, 10);
    }

  private:
    std::optional<uint32_t> Hex4() {
        if (i_ + 4 > s_.size()) return std::nullopt;
        const long v = frame::HexValue(s_.substr(i_, 4));
        if (v < 0) return std::nullopt;
        i_ += 4;
        return static_cast<uint32_t>(v);
    }
    static void Utf8(std::string& out, uint32_t code) {
        if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
        } else {
            if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            }
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (code & 0x3F));
    }

    const std::string& s_;
    size_t i_ = 0;
};

std::optional<int> SmallInt(std::optional<int64_t> v) {
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

std::string ToJsonLine(const Record& r) {
    std::string out = "{";
    for (const auto& f : kStringsBefore) {
        PutKey(out, f.key);
        PutString(out, r.*f.member);
        if (f.member == &Record::uuid) {
            PutKey(out, "time_ms");
            out += std::to_string(r.timeMs);
        }
    }
    PutKey(out, "prefix");
    PutOptional(out, r.prefix);
    PutKey(out, "ident");
    PutOptional(out, r.ident);
    for (const auto& f : kStringsAfter) {
        PutKey(out, f.key);
        PutString(out, r.*f.member);
    }
    PutKey(out, "read_prefix");
    PutOptional(out, r.readPrefix);
    PutKey(out, "read_ident");
    PutOptional(out, r.readIdent);
    PutKey(out, "b_sent");
    out += r.bSent ? "1" : "0";
    out += '}';
    return out;
}

std::optional<Record> FromJsonLine(const std::string& line) {
    Reader in(line);
    Record r;
    if (!in.Take('{')) return std::nullopt;
    bool first = true;
    while (!in.Take('}')) {
        if (!first && !in.Take(',')) return std::nullopt;
        first = false;
        auto key = in.String();
        if (!key || !in.Take(':')) return std::nullopt;
        std::string* field = nullptr;
        for (const auto& f : kStringsBefore)
            if (*key == f.key) field = &(r.*f.member);
        for (const auto& f : kStringsAfter)
            if (*key == f.key) field = &(r.*f.member);
        if (field) {
            auto v = in.String();
            if (!v) return std::nullopt;
            *field = std::move(*v);
        } else if (*key == "time_ms") {
            auto v = in.Integer();
            if (!v) return std::nullopt;
            r.timeMs = *v;
        } else if (std::optional<int>* number = *key == "prefix"        ? &r.prefix
                                                : *key == "ident"       ? &r.ident
                                                : *key == "read_prefix" ? &r.readPrefix
                                                : *key == "read_ident"  ? &r.readIdent
                                                                        : nullptr) {
            std::optional<int> v;
            if (!in.Null()) {
                v = SmallInt(in.Integer());
                if (!v) return std::nullopt;
            }
            *number = v;
        } else if (*key == "b_sent") {
            auto v = in.Integer();
            if (!v || (*v != 0 && *v != 1)) return std::nullopt;
            r.bSent = *v == 1;
        } else if (in.PeekString()) {  // a key of a later program: passed over
            if (!in.String()) return std::nullopt;
        } else if (!in.Null() && !in.Integer()) {
            return std::nullopt;
        }
    }
    if (!in.AtEnd() || !IsUuid(r.uuid)) return std::nullopt;
    return r;
}

namespace {

// Adds one line to the file, flushed; a line cut short by a crash is ended first, so that this
// one stays readable. With `once`, a line the file holds already is not added again (a replay
// that a crash or the store cut short sets the same record aside again).
void AppendLine(const platform::Files& files, const char* name, const std::string& text,
                bool once = false) {
    std::string line = text + "\n";
    if (files.Find(name) == std::string(name)) {
        const std::string old = files.ReadRegular(name);
        if (once && (old.rfind(line, 0) == 0 || old.find("\n" + line) != std::string::npos)) return;
        if (!old.empty() && old.back() != '\n') line.insert(line.begin(), '\n');
    }
    files.Append(name, line);
}

}  // namespace

bool RefusedByStore(Store& store, const StoreError& error) {
    if (error.kind() != StoreError::Kind::kFailed) return false;
    try {
        store.Release(NewUuid());  // an id that claims nothing: a write that changes nothing
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

void Spool::Add(const Record& record) const {
    AppendLine(files_, kSpoolFile, ToJsonLine(record));
}

void Spool::SetAside(const Record& record) const {
    AppendLine(files_, kRejectedFile, ToJsonLine(record), true);
}

bool Spool::Exists() const {
    return files_.Find(kSpoolFile) == std::string(kSpoolFile);
}

namespace {

constexpr const char* kAsideHead = "register.spool-";
constexpr const char* kAsideExtension = "replay";

}  // namespace

Spool::Replayed Spool::Replay(Store& store) const {
    Replayed done;
    // One file moved aside: its records to the store, then it goes (unless a line is no record).
    auto replayAside = [&](const std::string& name) {
        std::string text;
        try {
            text = files_.ReadRegular(name);
        } catch (const RunError& e) {
            if (e.number() != kPathAccessError) throw;
            if (done.unread.empty()) done.unread = e.detail() + "; the file is kept";
            return;
        }
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        std::vector<int> bad;
        while (std::getline(lines, line)) {
            ++number;
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            auto record = FromJsonLine(line);
            if (!record) {
                bad.push_back(number);
                continue;
            }
            // It reaches the register after records that may have been made later.
            record->late = true;
            ++done.records;
            try {
                store.Write(*record);
            } catch (const StoreError& e) {
                if (!RefusedByStore(store, e)) throw;
                AppendLine(files_, kRejectedFile, line, true);
                if (done.setAside++ == 0) done.refusal = e.what();
            }
        }
        if (bad.empty()) {
            files_.Remove(name);
        } else if (done.badLines.empty()) {
            done.badLines = bad;
            done.keptFile = name;
        }
    };
    // What an earlier replay left first: while the store fails there, the spool stays as it is.
    for (const std::string& base : files_.List(kAsideExtension))
        if (base.rfind(kAsideHead, 0) == 0) replayAside(base + "." + kAsideExtension);
    if (Exists()) {
        const std::string aside = kAsideHead + NewUuid() + "." + kAsideExtension;
        if (files_.Rename(kSpoolFile, aside)) replayAside(aside);
    }
    return done;
}

std::vector<std::string> SpoolFiles(const platform::Files& files) {
    std::vector<std::string> out;
    for (const std::string& base : files.List(kAsideExtension))
        if (base.rfind(kAsideHead, 0) == 0) out.push_back(base + "." + kAsideExtension);
    if (files.Find(kSpoolFile) == std::string(kSpoolFile)) out.push_back(kSpoolFile);
    return out;
}

std::vector<Waiting> WaitingRecords(const platform::Files& files) {
    std::vector<Waiting> out;
    for (const std::string& name : SpoolFiles(files)) {
        std::istringstream lines(files.Read(name));
        for (std::string line; std::getline(lines, line);)
            if (std::optional<Record> record = FromJsonLine(line))
                out.push_back({std::move(*record), name});
    }
    return out;
}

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
    } catch (const StoreError& e) {
        busy_ = e.kind() == StoreError::Kind::kBusy;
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
