#pragma once
// The register a program writes to, as site.cfg `register` names it: the SQLite file (a name
// without a directory is taken in the working directory), the PostgreSQL server, or none. It is
// opened once at start-up; when it cannot be, the program goes on and records wait in the spool
// until the register can be opened again.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "program/site-settings.h"
#include "record/recorder.h"
#include "register/register.h"

namespace vtr::reg {

class SiteRegister : public frame::Recorder {
  public:
    // `program` names the program in what the operator is told to run ("portprog").
    SiteRegister(const frame::RegisterSetting& setting, const platform::Files& files,
                 const std::string& program = "portprog");
    // The reasons the screens show are the few words; each whole text goes to TellProblemsTo.
    std::string Write(const Record& record) override;
    std::string Problem() const override { return register_.Reason(); }
    std::string ClockProblem(int64_t benchNowMs) override;
    SiteRegister(const SiteRegister&) = delete;
    SiteRegister& operator=(const SiteRegister&) = delete;
    // While the register has no schema this program may make ("Register: no schema - run
    // portprog --register-setup"), or one older than the program's that it writes on as it is
    // ("Register: old schema - ..."); else empty.
    std::string Notice() const override;
    // The whole text of the last problem, for the modes without the screens.
    const std::string& ProblemInFull() const { return register_.Problem(); }
    void TellProblemsTo(std::function<void(const std::string&)> tell) {
        register_.TellProblemsTo(std::move(tell));
    }
    // Before the next radio of a batch: the register reached again when it was lost, with a
    // short wait between tries (Register::Reach).
    bool Reach(platform::Clock& clock) override { return register_.Reach(clock); }
    // The store's holders and claims. When the store cannot be opened or read at the claim,
    // the answer says the ident was not checked (busy, or not reachable).
    std::optional<IdentHolder> HolderOf(const IdentKey& key);
    IdentClaimAnswer Claim(const IdentKey& key, const std::string& serial, const std::string& bench,
                           int64_t nowMs, bool force) override;
    // A claim whose B was sent is left to the run's record, which ends it as it is written, or,
    // when the record waits in the spool, to run out and hold the ident until the record comes.
    void EndClaim(const std::string& claimId, bool bSent) override;
    FreeIdent NextFreeIdent(const IdentKey& key, const std::string& serial, int64_t nowMs) override;
    // A record by the id an operator types: its UUID, or the start of it with at least 8 hex
    // digits (either letter case, dashes where the UUID has them). `why` says what went wrong
    // when there is no record: an id of another form, no record with it, more than one (it
    // names two of them), or the store cannot be reached.
    struct Found {
        std::optional<Record> record;
        std::string why;
    };
    Found FindRecord(const std::string& id);
    // The run that put the ident into the radio that holds it now: that radio's newest run with
    // B accepted that set it. None when no radio holds it or the register cannot say.
    std::optional<Record> HoldingRun(const IdentKey& key);
    // At exit: the records still unwritten, as JSON lines for standard error.
    std::string Close() { return register_.Close(); }
    Register& Inner() { return register_; }

  private:
    std::string program_;
    std::string setupWanted_;  // the store's few words while it wants --register-setup
    Register register_;
};

// The store the setting names; StoreError when it cannot be opened. (Not for `off`.)
std::unique_ptr<Store> OpenSiteStore(const frame::RegisterSetting& setting,
                                     const platform::Files& files);
// The register for the programs: none when the setting is `off`.
std::unique_ptr<SiteRegister> OpenSiteRegister(const frame::RegisterSetting& setting,
                                               const platform::Files& files,
                                               const std::string& program = "portprog");

}  // namespace vtr::reg
