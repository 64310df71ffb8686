#pragma once
// What the register answers about an ident, in the one form that the stores give and the
// operations read: the ident asked about (network name, prefix, ident), the radio that holds it
// or the bench that is sending it, what a claim came to, and the first free ident of a search.
// The holder rule and the claims that produce these answers live with the stores; the
// operations see them through the Recorder interface.
#include <cstdint>
#include <optional>
#include <string>

namespace vtr::reg {

// An ident of a network: the network name as B carries it (8 characters), prefix and ident.
struct IdentKey {
    std::string networkName;
    int prefix = 0;
    int ident = 0;
    bool operator==(const IdentKey&) const = default;
};

// The radio that holds an ident, as the register knows it: its serial (empty for a radio that
// told none), and the time (the bench's, UTC milliseconds since 1970) of the oldest record of
// the unbroken series of the radio's records that set or found that ident; for a run whose
// outcome is unknown, the time of that run. For another bench's claim of the moment (a run that
// is sending the ident now) `sinceMs` is the claim's time. `bench` names the bench of the
// record or the claim.
struct IdentHolder {
    enum class Kind {
        kHeld,       // a run set it, or a read found it
        kUnknown,    // a run may have set it: its outcome is not known
        kBeingSent,  // another bench is sending it now
    };
    std::string serial;
    int64_t sinceMs = 0;
    std::string bench;
    Kind kind = Kind::kHeld;
    bool operator==(const IdentHolder&) const = default;
};

// What a claim came to: its id when it was taken (the UUID the run's record is to have); else
// who has the ident; or, when the register could not check (`unchecked`: "busy", "not
// reachable"), why. An unchecked ident is never taken as free: the operator is asked.
struct IdentClaimAnswer {
    std::string claimId;
    std::optional<IdentHolder> heldBy;
    std::string unchecked;
};

// The first ident of a search that no other radio holds and no other bench claims, and how
// many taken idents it passed over on the way.
struct FreeIdent {
    std::optional<int> ident;  // none: every one up to the highest ident is taken
    int skipped = 0;
    bool operator==(const FreeIdent&) const = default;
};

}  // namespace vtr::reg
