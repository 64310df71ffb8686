/*
 * Reduces the claim row and the record history to a holder and a rival; an ident is free when
 * neither is set. DecideClaim writes on that finding, and FindFreeIdent repeats it ident by ident.
 * Nothing is kept between calls, so check and write belong together only through the caller's
 * transaction.
 */
#include "register/claim-rule.h"

namespace vtr::reg {

IdentHolder ExpiredClaimHold(const Claimant& c) {
    return IdentHolder{c.serial, c.timeMs, c.bench, IdentHolder::Kind::kUnknown};
}

InTheWay FindInTheWay(RuleTables& tables, const IdentKey& key, const std::string& asking,
                      const std::string& claimId, int64_t nowMs) {
    InTheWay way;
    if (std::optional<Claimant> claim = tables.ClaimOn(key); claim && claim->claimId != claimId) {
        if (Live(*claim, nowMs))
            way.rival = claim;
        else if (!SerialKnown(asking) || claim->serial != asking)
            way.holder = ExpiredClaimHold(*claim);
    }
    // Another radio's expired claim goes before the history, which is also asked beside a live
    // rival.
    if (!way.holder) way.holder = HolderOf(tables, key, asking);
    return way;
}

ClaimAnswer DecideClaim(RuleTables& tables, const ClaimRequest& q, int64_t nowMs) {
    const IdentKey key{q.networkName, q.prefix, q.ident};
    InTheWay way = FindInTheWay(tables, key, q.serial, q.claimId, nowMs);
    ClaimAnswer answer;
    answer.holder = way.holder;
    answer.rival = way.rival;
    if (q.force || (!way.holder && !way.rival)) answer.claimed = tables.WriteClaim(q, nowMs);
    return answer;
}

FreeIdent FindFreeIdent(RuleTables& tables, const IdentKey& from, const std::string& serial,
                        const std::string& claimId, int64_t nowMs) {
    FreeIdent free;
    for (int ident = from.ident; ident <= kMaxIdent; ++ident) {
        const InTheWay way = FindInTheWay(tables, IdentKey{from.networkName, from.prefix, ident},
                                          serial, claimId, nowMs);
        if (!way.holder && !way.rival) {
            free.ident = ident;
            break;
        }
        // From 5, with 5 and 6 taken and 7 free, the answer is ident 7 with 2 skipped.
        ++free.skipped;
    }
    return free;
}

}  // namespace vtr::reg
