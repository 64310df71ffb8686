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
#include "record/recorder.h"
#include "screen/messages.h"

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
reg::IdentKey FleetIdentKey(FleetSession& s);

// The question for a claim of another bench of the moment: "Ident 5/1234 is being sent on
// bench 2 - program anyway (Y/N)", the bench cut to fit kQuestionRoom.
std::string ClaimedIdentQuestion(int prefix, int ident, const std::string& bench);

// "Ident 20/950 may be in 123456 (unfinished 02 Jan 27) - program anyway (Y/N)": a run whose
// outcome is unknown may have put it into that radio.
std::string UnknownOutcomeQuestion(int prefix, int ident, const std::string& serial,
                                   int64_t sinceMs, const frame::MonthNames& months);
// "Ident 20/950 is in a radio of no serial, bench 2 02 Jan 27 - program anyway (Y/N)".
std::string NoSerialQuestion(int prefix, int ident, const std::string& bench, int64_t sinceMs,
                             const frame::MonthNames& months);
// "Register busy - ident 20/701 not checked - program anyway (Y/N)" (or "not reachable").
std::string UncheckedIdentQuestion(int prefix, int ident, const std::string& why);
// The question for whoever is in the way; the serial and the bench as frame::Printable shows
// them (the register keeps a serial as the radio told it).
std::string QuestionFor(const reg::IdentKey& key, const reg::IdentHolder& by,
                        const frame::MonthNames& months);

// The answer to "... - program anyway (Y/N)": true programs anyway.
using HeldIdentAnswer = std::function<bool(const std::string& question)>;

// The question asked on row 23 until Y, N or ESC is typed (N and ESC: false).
HeldIdentAnswer RowQuestion(frame::Kit& kit);

// The claim on an ident for one programming run. Take claims it just before B, in the same
// transaction as the check; when another radio holds it or may hold it, another bench is
// sending it at this moment, or the register could not check, `answer` is asked whether to
// program anyway (on the screen: row 23). The claim's id is the UUID the run's record takes:
// the record's write ends the claim. When the object goes, a claim whose B never left the port
// is ended; one whose B was sent is left to the record (and, should the record never reach the
// register, holds the ident for that radio when it runs out). With the register off nothing is
// asked or claimed.
class IdentClaim {
  public:
    // `key`: the ident B carries (see FleetIdentKey).
    IdentClaim(frame::Program& prog, reg::IdentKey key, HeldIdentAnswer answer);
    ~IdentClaim();
    IdentClaim(const IdentClaim&) = delete;
    IdentClaim& operator=(const IdentClaim&) = delete;
    // The next free ident from the one taken, for an ident the caller chose itself; none when
    // there is none.
    using SearchOn = std::function<std::optional<reg::IdentKey>(const reg::IdentKey& taken)>;
    // How many times a claim that found its ident taken searches on before it asks.
    static constexpr int kSearches = 200;
    // False when the operator answered No or ESC: nothing is claimed, and the run ends without
    // sending B or D. With `searchOn`, an ident another radio holds or another bench claims is
    // given up for the next free one (at most kSearches times) before anything is asked.
    bool Take(const std::string& serial, const SearchOn& searchOn = {});
    // The ident claimed or asked about: the key given, or the last one searched on to.
    const reg::IdentKey& Key() const { return key_; }
    // B is about to leave the port.
    void BSent() { bSent_ = true; }
    // The claim's id (the record's UUID to be), empty when none was taken.
    const std::string& Id() const { return id_; }
    // The question asked, empty when none was.
    const std::string& Asked() const { return asked_; }

  private:
    frame::Program& prog_;
    reg::IdentKey key_;
    HeldIdentAnswer answer_;
    std::string asked_;
    std::string id_;
    bool bSent_ = false;
};

// After [C] raised the ident: passes over the idents that radios other than the one just
// programmed hold or other benches claim, and when it passed over some says how many (after
// showing the new ident). Past 32767 is the same overflow as the plain step. Returns how many
// it passed over.
int SkipHeldIdents(FleetSession& s);

// The claim found the ident a consecutive series chose taken since its search: the next free
// one from it (it counted), shown in its box with how many were passed over. False, the fleet as
// it was, when none is free up to 32767.
bool SearchOnFrom(FleetSession& s, const reg::IdentKey& taken);

// "Skipped 2 idents held by other radios" ("1 ident").
std::string SkippedIdentsText(int skipped);

}  // namespace vtr::fleet
