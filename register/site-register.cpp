#include "register/site-register.h"

namespace vtr::reg {

std::unique_ptr<Store> OpenSiteStore(const frame::RegisterSetting& setting,
                                     const platform::Files& files) {
    using Kind = frame::RegisterSetting::Kind;
    if (setting.kind == Kind::kPostgres) return OpenPostgres(setting.target);
    if (setting.kind == Kind::kOff)
        throw StoreError("the register is off (site.cfg register = off)");
    const std::string& file = setting.target;
    return OpenSqlite(!file.empty() && file[0] == '/' ? file : files.PathOf(file));
}

SiteRegister::SiteRegister(const frame::RegisterSetting& setting, const platform::Files& files)
    : register_([setting, &files] { return OpenSiteStore(setting, files); }, files) {}

std::string SiteRegister::Write(const Record& record) {
    Register::Outcome outcome = register_.Write(record);
    return outcome.kept == Register::Kept::kStored ? "" : outcome.reason;
}

std::optional<frame::IdentHolder> SiteRegister::HolderOf(const std::string& networkName, int prefix,
                                                         int ident) {
    Store* store = register_.Current();
    if (!store) return std::nullopt;
    try {
        std::optional<Holder> holder = store->HolderOf(networkName, prefix, ident);
        if (!holder) return std::nullopt;
        return frame::IdentHolder{holder->serial, holder->sinceMs};
    } catch (const StoreError&) {
        return std::nullopt;  // the register cannot say; the next write tells its problem
    }
}

std::string SiteRegister::Claim(const std::string&, int, int, const std::string&) {
    return "";
}

void SiteRegister::EndClaim(const std::string&, bool) {}

std::unique_ptr<SiteRegister> OpenSiteRegister(const frame::RegisterSetting& setting,
                                               const platform::Files& files) {
    if (setting.kind == frame::RegisterSetting::Kind::kOff) return nullptr;
    return std::make_unique<SiteRegister>(setting, files);
}

}  // namespace vtr::reg
