#pragma once
// The register a program writes to, as site.cfg `register` names it: the SQLite file (a name
// without a directory is taken in the working directory), the PostgreSQL server, or none. It is
// opened once at start-up; when it cannot be, the program goes on and records wait in the spool
// until the register can be opened again.
#include <memory>
#include <optional>
#include <string>

#include "frame/recorder.h"
#include "frame/site-settings.h"
#include "platform/files.h"
#include "register/spool.h"

namespace vtr::reg {

class SiteRegister : public frame::Recorder {
  public:
    SiteRegister(const frame::RegisterSetting& setting, const platform::Files& files);
    std::string Write(const Record& record) override;
    std::string Problem() const override { return register_.Problem(); }
    // The store's holder; nothing when the store cannot be opened or read.
    std::optional<frame::IdentHolder> HolderOf(const std::string& networkName, int prefix,
                                               int ident) override;
    // The claim rows come with the store's claim table: until then no claim is taken (an empty
    // id) and ending one does nothing.
    std::string Claim(const std::string& networkName, int prefix, int ident,
                      const std::string& serial) override;
    void EndClaim(const std::string& claimId, bool bAccepted) override;
    // At exit: the records still unwritten, as JSON lines for standard error.
    std::string Close() { return register_.Close(); }
    Register& Inner() { return register_; }

  private:
    Register register_;
};

// The store the setting names; StoreError when it cannot be opened. (Not for `off`.)
std::unique_ptr<Store> OpenSiteStore(const frame::RegisterSetting& setting,
                                     const platform::Files& files);
// The register for the programs: none when the setting is `off`.
std::unique_ptr<SiteRegister> OpenSiteRegister(const frame::RegisterSetting& setting,
                                               const platform::Files& files);

}  // namespace vtr::reg
