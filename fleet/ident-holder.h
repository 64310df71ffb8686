#pragma once
// Never two radios with one ident. Before B is sent, the register is asked which radio holds
// the ident about to be sent; when it is another radio, the operator is asked on row 23 whether
// to program anyway, and No leaves the radio as it is. The ident is claimed from just before B
// until B's reply. The next consecutive ident passes over the idents other radios hold. With
// the register off nothing is asked and nothing changes.
#include <cstdint>
#include <functional>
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

// The fleet's prefix and ident under the session's network name as B carries it.
frame::IdentKey FleetIdentKey(FleetSession& s);

// The question for a claim of another bench of the moment: "Ident 5/1234 is being sent on
// bench 2 - program anyway (Y/N)", the bench cut to fit kQuestionRoom.
std::string ClaimedIdentQuestion(int prefix, int ident, const std::string& bench);

// The answer to "... - program anyway (Y/N)": true programs anyway.
using HeldIdentAnswer = std::function<bool(const std::string& question)>;

// The question asked on row 23 until Y, N or ESC is typed (N and ESC: false).
HeldIdentAnswer RowQuestion(frame::Kit& kit);

// The claim on an ident for one programming run. Take claims it just before B, in the same
// transaction as the check; when another radio holds it, or another bench is sending it at
// this moment, `answer` is asked whether to program anyway (on the screen: row 23). The claim ends
// when the object goes, which is after the run's record was written: with B accepted it gives way
// to that record, else (B failed, never sent, or a run-time error ended the run) it is removed.
// With the register off nothing is asked or claimed.
class IdentClaim {
  public:
    // `key`: the ident B carries (see FleetIdentKey).
    IdentClaim(frame::Program& prog, frame::IdentKey key, HeldIdentAnswer answer);
    ~IdentClaim();
    IdentClaim(const IdentClaim&) = delete;
    IdentClaim& operator=(const IdentClaim&) = delete;
    // False when the operator answered No or ESC: nothing is claimed, and the run ends without
    // sending B or D.
    bool Take(const std::string& serial);
    void BAccepted() { accepted_ = true; }
    // The question asked, empty when none was.
    const std::string& Asked() const { return asked_; }

  private:
    frame::Program& prog_;
    frame::IdentKey key_;
    HeldIdentAnswer answer_;
    std::string asked_;
    std::string id_;
    bool accepted_ = false;
    int exceptions_;  // in flight when it was made: more at its end means an error ended the run
};

// After [C] raised the ident: passes over the idents that radios other than the one just
// programmed hold or other benches claim, and when it passed over some says how many (after
// showing the new ident). Past 32767 is the same overflow as the plain step. Returns how many
// it passed over.
int SkipHeldIdents(FleetSession& s);

// "Skipped 2 idents held by other radios" ("1 ident").
std::string SkippedIdentsText(int skipped);

}  // namespace vtr::fleet
