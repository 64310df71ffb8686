#pragma once
// One programming run's exchange with the radio, as the box screen's [P] and [D] and the
// command line run it: the interrogation, portprog's backup of the block (with a register),
// the claim on the ident, "B", "D" and the read-back, and the run's record. It sends the
// payloads it is given, so that a caller may send payloads it has (a register record's); what
// it shows as it goes is behind RunObserver (the box screen's rows, or standard error).
#include <functional>
#include <optional>
#include <string>

#include "fleet/fleet-session.h"
#include "fleet/fleet-variant.h"
#include "fleet/ident-holder.h"
#include "fleet/interrogation.h"
#include "fleet/payloads.h"
#include "fleet/verify.h"
#include "program/program.h"
#include "record/recorder.h"

namespace vtr::fleet {

// What a run shows as it goes.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // Before the interrogation is sent.
    virtual void Interrogating() = 0;
    // The interrogation's reply came: the serial as the program shows it (portprog shows the
    // last serial again for a radio that has none set).
    virtual void RadioFound(const std::string& serial) = 0;
    // Before the write messages, with the claim on the ident taken.
    virtual void Programming(const std::string& version, const std::string& serial) = 0;
    // The mistake of a run that failed, before its record is written.
    virtual void Mistake(const std::string& text) = 0;
};

// What a run sends and what its record names.
struct RunPlan {
    // "B" as built. With the variant's serialInFleetBlock, its serial check byte and serial
    // (digits 245-246 and 249-254) are replaced by the interrogated radio's, unless
    // `tailKept`: a block sent again to the radio it came from goes as it is.
    std::string block;
    bool tailKept = false;
    std::string network;  // "D"; empty: B alone (a block put back), then the read-back
    reg::IdentKey ident;  // the ident B carries, network name as B carries it (8 characters)
    // The files sent from, recorded with the SHA-256 of their contents as they are on disk
    // (empty: none).
    std::string fleetFile, networkFile;
    // The SHA-256 of each known already (payloads sent again from a record): not read from disk.
    std::optional<std::string> fleetSha256, networkSha256;
    std::string operation = "program";  // the record's
    // Whether the radio the interrogation found may be sent these payloads, by the serial it
    // told (empty when it told none): why not, empty when it may. The run then ends "refused"
    // with that as its mistake, before the claim and before anything is written. None: any.
    std::function<std::string(const std::string& serial)> refuseRadio;
    // For an ident the run's caller chose itself (the next of a consecutive series, never one
    // the operator gave): when the claim finds it taken since the search (another bench claimed
    // it meanwhile, or a radio holds it now), the plan for the next free ident from there, the
    // idents passed over told as the caller tells them; none when none is left. The claim tries
    // each such ident (IdentClaim::Take) before it asks as it does for any other. None: the
    // ident is never changed.
    std::function<std::optional<RunPlan>(const reg::IdentKey& taken)> searchOn;
};

// What came of a run.
struct RunOutcome {
    std::string result;   // the record's result: "ok", "no-reply", "status 3", "d-no-reply", ...
    std::string mistake;  // the text of the run's mistake, empty for "ok" and "refused"
    std::string shown;    // what the record keeps as shown
    std::optional<VerifyResult> verify;  // the read-back, once the run got there
    std::string serial;                  // the radio's serial as the record has it
};

constexpr const char* kRunOk = "ok";
constexpr const char* kRunRefused = "refused";
// mobprog's interrogation found a radio whose EEROM holds no personality: nothing was sent.
constexpr const char* kRunUnformatted = "unformatted";

// One run with its record, written after the mistake (the observer's) and before anything
// further is asked; the claim on the ident ends after that. `radio` is the identity of the last
// run, replaced by this run's interrogation. `answer` is asked when another radio holds the
// ident or another bench is sending it.
RunOutcome RecordedProgrammingRun(frame::Program& prog, const FleetVariant& variant,
                                  const RunPlan& plan, RadioIdentity& radio, RunObserver& observer,
                                  const HeldIdentAnswer& answer);

// The checks before programming, in their order: the first that fails, its text and the box it
// is about; none when the fleet can be sent.
struct CheckFailure {
    std::string text;
    int box;
};
std::optional<CheckFailure> FirstFailedCheck(FleetSession& s);

// The run of the session's fleet and network as they are: B (without the serial tail), D with
// the session's dispatcher mode, the fleet's ident, the fleet file and the network file.
RunPlan PlanOf(FleetSession& s);

}  // namespace vtr::fleet
