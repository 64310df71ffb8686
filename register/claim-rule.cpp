#include "register/claim-rule.h"

namespace vtr::reg {

Holder ExpiredClaimHold(const Claimant& c) {
    return Holder{c.serial, c.timeMs, Holder::Outcome::kUnknown, c.bench};
}

InTheWay FindInTheWay(RuleTables& tables, const Key& key, const std::string& asking,
                      const std::string& claimId, int64_t nowMs) {
    InTheWay way;
    if (std::optional<Claimant> claim = tables.ClaimOn(key); claim && claim->claimId != claimId) {
        if (Live(*claim, nowMs))
            way.rival = claim;
        else if (!SerialKnown(asking) || claim->serial != asking)
            way.holder = ExpiredClaimHold(*claim);
    }
    if (!way.holder) way.holder = HolderOf(tables, key, asking);
    return way;
}

ClaimAnswer DecideClaim(RuleTables& tables, const ClaimRequest& q, int64_t nowMs) {
    const Key key{q.networkName, q.prefix, q.ident};
    InTheWay way = FindInTheWay(tables, key, q.serial, q.claimId, nowMs);
    ClaimAnswer answer;
    answer.holder = way.holder;
    answer.rival = way.rival;
    if (q.force || (!way.holder && !way.rival)) answer.claimed = tables.WriteClaim(q, nowMs);
    return answer;
}

FreeIdent FindFreeIdent(RuleTables& tables, const Key& from, const std::string& serial,
                        const std::string& claimId, int64_t nowMs) {
    FreeIdent free;
    for (int ident = from.ident; ident <= kMaxIdent; ++ident) {
        const InTheWay way =
            FindInTheWay(tables, Key{from.networkName, from.prefix, ident}, serial, claimId, nowMs);
        if (!way.holder && !way.rival) {
            free.ident = ident;
            break;
        }
        ++free.skipped;
    }
    return free;
}

}  // namespace vtr::reg
