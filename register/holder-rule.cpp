#include "register/holder-rule.h"

#include <algorithm>
#include <set>

namespace vtr::reg {

namespace {

constexpr int kPage = 64;

bool Refused(const Record& r) {
    return r.result.rfind("status ", 0) == 0;
}

std::optional<IdentKey> SentKey(const Record& r) {
    if (!r.prefix || !r.ident) return std::nullopt;
    return IdentKey{r.networkName, *r.prefix, *r.ident};
}

std::optional<IdentKey> ReadKey(const Record& r) {
    if (!r.readPrefix || !r.readIdent) return std::nullopt;
    return IdentKey{r.readNetworkName, *r.readPrefix, *r.readIdent};
}

// What one record tells of its radio's block.
struct Told {
    bool settles = false;
    std::optional<IdentKey>
        settled;                  // with settles: what the radio holds after it (none: no ident)
    std::vector<IdentKey> maybe;  // what the radio may hold after it
};

Told TellOf(const Record& r) {
    Told t;
    if (BAccepted(r)) {
        t.settles = true;
        t.settled = SentKey(r);
    } else if (BOutcomeUnknown(r)) {
        if (auto k = SentKey(r)) t.maybe.push_back(*k);
        if (auto k = ReadKey(r)) t.maybe.push_back(*k);
        return t;
    } else if (auto k = ReadKey(r)) {
        t.settles = true;
        t.settled = k;
    }
    if (t.settles && r.late) {
        // Late: only a "may", whatever it says.
        t.settles = false;
        if (t.settled) t.maybe.push_back(*t.settled);
        t.settled.reset();
    }
    return t;
}

// A radio's records, newest first, a page at a time.
class RadioWalk {
  public:
    RadioWalk(HolderEvidence& evidence, std::string serial)
        : evidence_(evidence), serial_(std::move(serial)) {}
    const Row* Next() {
        if (at_ == page_.size()) {
            if (done_) return nullptr;
            page_ = evidence_.OfRadio(serial_, page_.empty() ? 0 : page_.back().id, kPage);
            at_ = 0;
            done_ = page_.size() < static_cast<size_t>(kPage);
            if (page_.empty()) return nullptr;
        }
        return &page_[at_++];
    }

  private:
    HolderEvidence& evidence_;
    std::string serial_;
    std::vector<Row> page_;
    size_t at_ = 0;
    bool done_ = false;
};

// Whether the radio holds `key` now, and since when: from its newest records back to the
// newest that settles it, then (for the time) along the unbroken series that set it.
std::optional<IdentHolder> RadioHolds(HolderEvidence& evidence, const std::string& serial,
                                      const IdentKey& key) {
    RadioWalk walk(evidence, serial);
    std::optional<IdentHolder> maybe;
    while (const Row* row = walk.Next()) {
        const Told t = TellOf(row->record);
        if (!t.settles) {
            if (!maybe && std::find(t.maybe.begin(), t.maybe.end(), key) != t.maybe.end())
                maybe = IdentHolder{serial, row->record.timeMs, row->record.bench,
                                    IdentHolder::Kind::kUnknown};
            continue;
        }
        if (t.settled != key) return maybe;
        IdentHolder held{serial, row->record.timeMs, row->record.bench, IdentHolder::Kind::kHeld};
        while (const Row* older = walk.Next()) {
            const Told o = TellOf(older->record);
            if (!o.settles) continue;
            if (o.settled != key) break;
            held.sinceMs = older->record.timeMs;
            held.bench = older->record.bench;
        }
        // A run after it whose outcome is unknown, with this ident again: told as unknown.
        if (maybe) return maybe;
        return held;
    }
    return maybe;
}

}  // namespace

bool SendsB(const Record& r) {
    return r.operation == "program" || r.operation == "reprogram" || r.operation == "restore";
}

bool BAccepted(const Record& r) {
    if (!r.bSent && !SendsB(r)) return false;
    // After B's "7": D refused or unanswered, or the read-back not read.
    return r.result == "ok" || r.result == "verify-differs" || r.result == "verify-no-reply" ||
           r.result.rfind("d-", 0) == 0 || r.result == "unreadable D" ||
           (r.bSent && r.result == "unreadable A");
}

bool BOutcomeUnknown(const Record& r) {
    return r.bSent && !BAccepted(r) && !Refused(r);
}

std::optional<IdentHolder> HolderOf(HolderEvidence& evidence, const IdentKey& key,
                                    const std::string& asking) {
    std::set<std::string> looked;  // radios already looked at
    int64_t before = 0;
    for (;;) {
        const std::vector<Row> page = evidence.OfIdent(key, before, kPage);
        for (const Row& row : page) {
            const Record& r = row.record;
            const bool certainRun = BAccepted(r) && !r.late && SentKey(r) == key;
            if (!SerialKnown(r.serial)) {
                // Nobody can say it left that radio.
                const Told t = TellOf(r);
                if (t.settled != key &&
                    std::find(t.maybe.begin(), t.maybe.end(), key) == t.maybe.end())
                    continue;
                return IdentHolder{
                    "", r.timeMs, r.bench,
                    certainRun ? IdentHolder::Kind::kHeld : IdentHolder::Kind::kUnknown};
            }
            if (!looked.insert(r.serial).second) {
                if (certainRun) return std::nullopt;
                continue;
            }
            std::optional<IdentHolder> holds = RadioHolds(evidence, r.serial, key);
            if (holds) {
                if (SerialKnown(asking) && r.serial == asking) return std::nullopt;
                return holds;
            }
            // A radio it certainly went into, moved on since: whoever had it before was
            // overruled by that run.
            if (certainRun) return std::nullopt;
        }
        if (page.size() < static_cast<size_t>(kPage)) return std::nullopt;
        before = page.back().id;
    }
}

}  // namespace vtr::reg
