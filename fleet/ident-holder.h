#pragma once
// Never two radios with one ident. Before B is sent, the register is asked which radio holds
// the ident about to be sent; when it is another radio, the operator is asked on row 23 whether
// to program anyway, and No leaves the radio as it is. The ident is claimed from just before B
// until B's reply. The next consecutive ident passes over the idents other radios hold. With
// the register off nothing is asked and nothing changes.
#include <cstdint>
#include <optional>
#include <string>

#include "fleet/fleet-session.h"
#include "frame/messages.h"
#include "frame/recorder.h"

namespace vtr::fleet {

// The longest question row 23 takes: it starts at column 2 and its answer bracket " [ ]"
// follows it, within the 80 columns.
constexpr size_t kQuestionRoom = 75;

// "Ident 5/1234 is in radio 654321 since 12 Dec 26 - program anyway (Y/N)": the date (UTC) of
// `sinceMs` as day, month name and two-digit year. A question longer than kQuestionRoom has its
// month name cut to 3 characters, then the serial cut, ending in "..".
std::string HeldIdentQuestion(int prefix, int ident, const std::string& serial, int64_t sinceMs,
                              const frame::MonthNames& months);

// Whether `holder` is another radio than the one of `serial`; a radio of unknown serial (empty)
// is checked by the ident alone, so that any holder counts as another radio.
bool HeldByOther(const std::optional<frame::IdentHolder>& holder, const std::string& serial);

// The register's holder of the fleet's prefix and ident under the session's network name as B
// carries it; nothing with the register off.
std::optional<frame::IdentHolder> HolderOfFleetIdent(FleetSession& s);

// Before B: true when B may be sent to the radio of `serial` (no other radio holds the ident,
// or the operator answered Yes). False when the operator answered No or ESC: then
// s.identRefused is set, and the run ends without sending B or D.
bool MaySendIdent(FleetSession& s, const std::string& serial);

// The claim on the ident for one run, taken just before B; ended when it goes, with B accepted
// only when BAccepted was called.
class IdentClaim {
  public:
    IdentClaim(FleetSession& s, const std::string& serial);
    ~IdentClaim();
    IdentClaim(const IdentClaim&) = delete;
    IdentClaim& operator=(const IdentClaim&) = delete;
    void BAccepted() { accepted_ = true; }

  private:
    frame::Recorder* recorder_;
    std::string id_;
    bool accepted_ = false;
};

// After [C] raised the ident: passes over the idents that radios other than the one just
// programmed hold, and when it passed over some says how many (after showing the new ident).
// Past 32767 is the same overflow as the plain step. Returns how many it passed over.
int SkipHeldIdents(FleetSession& s);

// "Skipped 2 idents held by other radios" ("1 ident").
std::string SkippedIdentsText(int skipped);

}  // namespace vtr::fleet
