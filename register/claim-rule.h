#pragma once
// The claim on an ident, decided once for every store: what is in the way of a radio about to
// be sent an ident (a holder by the holder rule, another claimant's live claim, a claim that ran
// out without its run's record), whether the claim is written, and the search of a free ident.
// A store gives the statements (RuleTables), inside the transaction it opened, and its clock
// (the bench's for a file, the server's for a server).
#include <cstdint>
#include <optional>
#include <string>

#include "register/holder-rule.h"
#include "register/store.h"

namespace vtr::reg {

class RuleTables : public HolderEvidence {
  public:
    // The claim on `key`, if any.
    virtual std::optional<Claimant> ClaimOn(const IdentKey& key) = 0;
    // Writes the request's claim at `nowMs`: over another row of the key only with `force`, or
    // when that row is the same claimant's. False when another claimant's row was there first.
    virtual bool WriteClaim(const ClaimRequest& request, int64_t nowMs) = 0;
};

// A claim still guards its ident as "being sent now" at `nowMs`.
inline bool Live(const Claimant& c, int64_t nowMs) {
    return c.timeMs > nowMs - kClaimLifetimeMs;
}

// A claim that ran out with no record of its run: its radio may hold the ident.
IdentHolder ExpiredClaimHold(const Claimant& c);

// What is in the way of `asking` (serial) for `key`, as Claim sees it at `nowMs`: the holder
// (with an expired claim of another radio counted as one), and another claimant's live claim.
// `claimId` is the asker's own claim, never in its way.
struct InTheWay {
    std::optional<IdentHolder> holder;
    std::optional<Claimant> rival;
};
InTheWay FindInTheWay(RuleTables& tables, const IdentKey& key, const std::string& asking,
                      const std::string& claimId, int64_t nowMs);

// Store::Claim, inside the store's write transaction.
ClaimAnswer DecideClaim(RuleTables& tables, const ClaimRequest& request, int64_t nowMs);

// Store::NextFreeIdent, inside one read transaction.
FreeIdent FindFreeIdent(RuleTables& tables, const IdentKey& from, const std::string& serial,
                        const std::string& claimId, int64_t nowMs);

}  // namespace vtr::reg
