#include "register/site-register.h"

#include <cstdlib>

#include "register/uuid.h"

namespace vtr::reg {

std::unique_ptr<Store> OpenSiteStore(const frame::RegisterSetting& setting,
                                     const platform::Files& files) {
    using Kind = frame::RegisterSetting::Kind;
    if (setting.kind == Kind::kPostgres) return OpenPostgres(setting.target);
    if (setting.kind == Kind::kOff)
        throw StoreError("the register is off (site.cfg register = off)");
    // Named as site.cfg names it when the program works in the current directory, so that
    // messages stay short enough for the mistake box.
    const std::string& file = setting.target;
    // With files.Directory() at "/data", "register.db" opens as files.PathOf gives it; with "." it
    // opens as plain "register.db". An absolute path is passed on unchanged in both cases.
    const bool asNamed = platform::IsAbsolutePath(file) || files.Directory() == ".";
    return OpenSqlite(asNamed ? file : files.PathOf(file));
}

SiteRegister::SiteRegister(const frame::RegisterSetting& setting, const platform::Files& files,
                           const std::string& program)
    : program_(program),
      register_(
          [this, setting, &files] {
              try {
                  std::unique_ptr<Store> store = OpenSiteStore(setting, files);
                  setupWanted_.clear();
                  return store;
              } catch (const StoreError& e) {
                  setupWanted_ = e.kind() == StoreError::Kind::kNoSchema ? e.reason() : "";
                  throw;
              }
          },
          files) {}

std::string SiteRegister::Notice() const {
    const std::string what = !setupWanted_.empty()         ? setupWanted_
                             : !register_.Advice().empty() ? std::string("old schema")
                                                           : std::string();
    if (what.empty()) return "";
    return "Register: " + what + " - run " + program_ + " --register-setup";
}

namespace {

// The result of a record that stands in for a run whose own record is not in the register.
constexpr const char* kStandInResult = "unfinished";

// What a record the store refused says of its ident, for the register to keep in its place:
// the run, its radio and the idents it sent and read, outcome unknown.
Record StandInOf(const Record& r) {
    Record s;
    s.uuid = r.uuid;
    s.timeMs = r.timeMs;
    s.bench = r.bench;
    s.program = r.program;
    s.version = r.version;
    s.port = r.port;
    s.device = r.device;
    s.operation = r.operation;
    s.serial = r.serial;
    s.prefix = r.prefix;
    s.ident = r.ident;
    s.networkName = r.networkName;
    s.readNetworkName = r.readNetworkName;
    s.readPrefix = r.readPrefix;
    s.readIdent = r.readIdent;
    s.bSent = true;
    s.result = kStandInResult;
    s.shown = std::string("the run's record is set aside in ") + kRejectedFile;
    return s;
}

}  // namespace

std::string SiteRegister::Write(const Record& record) {
    Register::Outcome outcome = register_.Write(record);
    std::string told = outcome.kept == Register::Kept::kStored ? ""
                       : outcome.brief.empty()                 ? outcome.reason
                                                               : outcome.brief;
    if (outcome.kept == Register::Kept::kRejected && record.bSent &&
        record.result != kStandInResult) {
        // The record itself is set aside, but its B was sent: a stand-in of what it says of
        // the ident takes its place, and ends its claim as the record would have.
        const std::string standIn = Write(StandInOf(record));
        if (!standIn.empty()) told += "; " + standIn;
    }
    if (!outcome.setAside.empty()) told += (told.empty() ? "" : "; ") + outcome.setAside;
    return told;
}

namespace {

// Why a check could not be made, as the question says it.
std::string UncheckedWhy(bool busy) {
    return busy ? "busy" : "not reachable";
}

}  // namespace

std::string SiteRegister::ClockProblem(int64_t benchNowMs) {
    Store* store = register_.Current();
    if (!store) return "";
    try {
        const std::optional<int64_t> server = store->ClockMs();
        if (!server || std::abs(*server - benchNowMs) <= frame::kClockToleranceMs) return "";
        return frame::ClockOffText(benchNowMs, *server);
    } catch (const StoreError&) {
        return "";  // the next write tells the register's problem
    }
}

std::optional<IdentHolder> SiteRegister::HolderOf(const IdentKey& key) {
    Store* store = register_.Current();
    if (!store) return std::nullopt;
    try {
        return store->HolderOf(key.networkName, key.prefix, key.ident);
    } catch (const StoreError&) {
        return std::nullopt;  // the register cannot say; the next write tells its problem
    }
}

std::optional<Record> SiteRegister::HoldingRun(const IdentKey& key) {
    Store* store = register_.Current();
    if (!store) return std::nullopt;
    try {
        const std::optional<IdentHolder> holder =
            store->HolderOf(key.networkName, key.prefix, key.ident);
        if (!holder) return std::nullopt;
        for (Record& r : store->ByIdent(key.prefix, key.ident))
            if (r.serial == holder->serial && r.networkName == key.networkName &&
                (BAccepted(r) || BOutcomeUnknown(r)))
                return std::move(r);
        return std::nullopt;
    } catch (const StoreError&) {
        return std::nullopt;  // the register cannot say; the next write tells its problem
    }
}

IdentClaimAnswer SiteRegister::Claim(const IdentKey& key, const std::string& serial,
                                     const std::string& bench, int64_t nowMs, bool force) {
    Store* store = register_.Current();
    IdentClaimAnswer out;
    if (!store) {
        out.unchecked = UncheckedWhy(register_.Busy());
        return out;
    }
    ClaimRequest request{NewUuid(), key.networkName, key.prefix, key.ident,
                         serial,    bench,           nowMs,      force};
    try {
        ClaimAnswer answer = store->Claim(request);
        if (answer.claimed) out.claimId = request.claimId;
        if (answer.holder)
            out.heldBy = answer.holder;
        else if (answer.rival)
            out.heldBy = IdentHolder{answer.rival->serial, answer.rival->timeMs,
                                     answer.rival->bench, IdentHolder::Kind::kBeingSent};
    } catch (const StoreError& e) {
        out.unchecked = UncheckedWhy(e.kind() == StoreError::Kind::kBusy);
    }
    return out;
}

void SiteRegister::EndClaim(const std::string& claimId, bool bSent) {
    // With B sent, the claim stays until the run's record ends it: when the record did not
    // reach the store, the claim holds the ident in its place.
    if (claimId.empty() || bSent) return;
    Store* store = register_.Current();
    if (!store) return;
    try {
        store->Release(claimId);
    } catch (const StoreError&) {
        // An unended claim runs out by itself after 10 minutes.
    }
}

FreeIdent SiteRegister::NextFreeIdent(const IdentKey& key, const std::string& serial,
                                      int64_t nowMs) {
    Store* store = register_.Current();
    if (!store) return {key.ident, 0};
    try {
        return store->NextFreeIdent(key.networkName, key.prefix, key.ident, serial, "", nowMs);
    } catch (const StoreError&) {
        // The claim before B asks about the ident the search could not pass judgement on.
        return {key.ident, 0};
    }
}

namespace {

// The id in the form records keep (lower case), or nothing when it is no start of a UUID with
// at least 8 hex digits.
std::optional<std::string> UuidPrefixOf(const std::string& id) {
    constexpr size_t kLeastDigits = 8;
    if (id.size() < kLeastDigits || id.size() > 36) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        // Dashes must stand at these places and nowhere else: "5e1f00aa1234" fails at index 8,
        // where '1' stands.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex) return std::nullopt;
        // Setting bit 0x20 lowers a letter, 'A' (0x41) to 'a' (0x61); digits and dashes sort at or
        // below '9' and pass as they are.
        out += dash || c <= '9' ? c : static_cast<char>(c | 0x20);
    }
    return out;
}

}  // namespace

SiteRegister::Found SiteRegister::FindRecord(const std::string& id) {
    const std::optional<std::string> prefix = UuidPrefixOf(id);
    if (!prefix)
        return {std::nullopt, "'" + id +
                                  "' is no record id: give its UUID or at least its first 8 hex "
                                  "digits"};
    Store* store = register_.Current();
    if (!store) return {std::nullopt, "register not ready - " + register_.Problem()};
    try {
        // Two records are enough to tell a unique start from an ambiguous one and to name both.
        std::vector<Record> found = store->ByUuidPrefix(*prefix, 2);
        if (found.empty()) return {std::nullopt, "no record " + id + " in " + store->Where()};
        if (found.size() > 1)
            return {std::nullopt, id + " is the start of more than one record, among them " +
                                      found[0].uuid + " and " + found[1].uuid +
                                      ": give more of it"};
        return {std::move(found[0]), ""};
    } catch (const StoreError& e) {
        return {std::nullopt, e.what()};
    }
}

std::unique_ptr<SiteRegister> OpenSiteRegister(const frame::RegisterSetting& setting,
                                               const platform::Files& files,
                                               const std::string& program) {
    if (setting.kind == frame::RegisterSetting::Kind::kOff) return nullptr;
    return std::make_unique<SiteRegister>(setting, files, program);
}

}  // namespace vtr::reg
