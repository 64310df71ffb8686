#include "register/spool.h"

#include <sstream>

#include "platform/errors.h"
#include "register/json-line.h"
#include "register/uuid.h"
#include "text/format.h"

namespace vtr::reg {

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

}  // namespace vtr::reg
