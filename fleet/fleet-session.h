#pragma once
// The state of one run of the fleet option (P), and what the programming keeps between runs.
#include <optional>
#include <string>

#include "fleet/fleet-record.h"
#include "fleet/fleet-variant.h"
#include "fleet/interrogation.h"
#include "fleet/verify.h"
#include "network/network-record.h"
#include "program/program.h"
#include "screen/save-question.h"

namespace vtr::fleet {

// Kept by the program between runs of the option.
struct ProgrammingMemory {
    bool dispatcherProgrammed = false;  // cleared each time the main screen is drawn
    RadioIdentity radio;                // the serial number text of the last interrogation
};

struct FleetSession {
    FleetSession(frame::Program& program, const FleetVariant& variant)
        : prog(program), kit(program.kit), variant(variant) {}

    frame::Program& prog;
    frame::Kit& kit;
    const FleetVariant& variant;

    network::NetworkRecord net;
    std::string networkName;  // padded with blanks to 8 characters
    std::string fleetName;    // as typed
    std::string fleetFile;    // the typed name + ".FLE"
    bool existing = false;
    bool saved = false;  // the saved mark: set by [S], holds while the record is as [S] wrote it
    frame::DiskCopy<FleetRecord> savedFleet;  // the record [S] wrote
    FleetRecord fleet;
    int box = 1;                         // the current box of the box screen
    bool boxScreenShown = false;         // the flag screen came again (mobprog's [R]) after it
    bool dispatcher = false;             // the dispatcher mode of this programming run
    std::optional<VerifyResult> verify;  // the read-back of this run, once it got there

    const std::string& Msg(int n) const { return kit.Msg(n); }
    ProgrammingMemory& Memory() { return prog.State<ProgrammingMemory>(); }
};

// Where the option goes next.
enum class Next {
    kFlagScreen,         // rows 4-24 cleared, the flag screen from its start
    kBoxScreen,          // rows 4-24 cleared, the box screen drawn in full, box 1
    kBoxScreenFromHelp,  // the box screen drawn from its key-help lines, box 1
    kBoxLoopFromDashes,  // the serial number covered by dashes, box 1, then the box loop
    kBoxLoop,            // the box loop with the current box
    kEndOption,          // the save question unless saved, then the main menu
    kMainMenu,           // straight back to the main menu
};

// The screens of the option (each in its own file).
Next FlagScreen(FleetSession& s);
void DrawBoxScreen(FleetSession& s, Next from);
void ShowBox(FleetSession& s, int box, bool highlight);
Next BoxLoop(FleetSession& s);
Next ProgramRadio(FleetSession& s);       // [P]
Next ProgramDispatcher(FleetSession& s);  // [D]
Next ReadNumbers(FleetSession& s);        // [R], mobprog
bool SaveFleet(FleetSession& s);          // false: the operator kept a changed file

// The text of the flag screen line "Existing/New Parameters - NAME" (row 20, column 18).
void ShowParameterSource(FleetSession& s);

}  // namespace vtr::fleet
