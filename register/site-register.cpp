#include "register/site-register.h"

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
    const bool asNamed = platform::IsAbsolutePath(file) || files.Directory() == ".";
    return OpenSqlite(asNamed ? file : files.PathOf(file));
}

SiteRegister::SiteRegister(const frame::RegisterSetting& setting, const platform::Files& files)
    : register_([setting, &files] { return OpenSiteStore(setting, files); }, files) {}

std::string SiteRegister::Write(const Record& record) {
    Register::Outcome outcome = register_.Write(record);
    lastStored_ = outcome.kept == Register::Kept::kStored;
    return lastStored_ ? "" : outcome.brief;
}

std::optional<frame::IdentHolder> SiteRegister::HolderOf(const frame::IdentKey& key) {
    Store* store = register_.Current();
    if (!store) return std::nullopt;
    try {
        std::optional<Holder> holder = store->HolderOf(key.networkName, key.prefix, key.ident);
        if (!holder) return std::nullopt;
        return frame::IdentHolder{holder->serial, holder->sinceMs, ""};
    } catch (const StoreError&) {
        return std::nullopt;  // the register cannot say; the next write tells its problem
    }
}

std::optional<Record> SiteRegister::HoldingRun(const frame::IdentKey& key) {
    Store* store = register_.Current();
    if (!store) return std::nullopt;
    try {
        const std::optional<Holder> holder =
            store->HolderOf(key.networkName, key.prefix, key.ident);
        if (!holder) return std::nullopt;
        for (Record& r : store->ByIdent(key.prefix, key.ident))
            if (r.serial == holder->serial && r.networkName == key.networkName && BAccepted(r))
                return std::move(r);
        return std::nullopt;
    } catch (const StoreError&) {
        return std::nullopt;  // the register cannot say; the next write tells its problem
    }
}

frame::IdentClaimAnswer SiteRegister::Claim(const frame::IdentKey& key, const std::string& serial,
                                            const std::string& bench, int64_t nowMs, bool force) {
    Store* store = register_.Current();
    if (!store) return {};
    ClaimRequest request{NewUuid(), key.networkName, key.prefix, key.ident,
                         serial,    bench,           nowMs,      force};
    try {
        ClaimAnswer answer = store->Claim(request);
        frame::IdentClaimAnswer out;
        if (answer.claimed) out.claimId = request.claimId;
        if (answer.holder)
            out.heldBy = frame::IdentHolder{answer.holder->serial, answer.holder->sinceMs, ""};
        else if (answer.rival)
            out.heldBy =
                frame::IdentHolder{answer.rival->serial, answer.rival->timeMs, answer.rival->bench};
        return out;
    } catch (const StoreError&) {
        return {};
    }
}

void SiteRegister::EndClaim(const std::string& claimId, bool bAccepted) {
    if (claimId.empty()) return;
    if (bAccepted && !lastStored_) return;
    Store* store = register_.Current();
    if (!store) return;
    try {
        if (bAccepted)
            store->Confirm(claimId);
        else
            store->Release(claimId);
    } catch (const StoreError&) {
        // An unended claim runs out by itself after 10 minutes.
    }
}

frame::Recorder::FreeIdent SiteRegister::NextFreeIdent(const frame::IdentKey& key,
                                                       const std::string& serial, int64_t nowMs) {
    Store* store = register_.Current();
    if (!store) return {key.ident, 0};
    try {
        reg::FreeIdent free =
            store->NextFreeIdent(key.networkName, key.prefix, key.ident, serial, "", nowMs);
        return {free.ident, free.skipped};
    } catch (const StoreError&) {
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
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex) return std::nullopt;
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
                                               const platform::Files& files) {
    if (setting.kind == frame::RegisterSetting::Kind::kOff) return nullptr;
    return std::make_unique<SiteRegister>(setting, files);
}

}  // namespace vtr::reg
