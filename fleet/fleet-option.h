#pragma once
// The P option of portprog and mobprog: choose a network file and a fleet file, edit the
// call-feature flags and the identity boxes, program radios, save the fleet.
#include "fleet/fleet-variant.h"
#include "program/program.h"

namespace vtr::fleet {

// Runs with the program's entry of the fleet variants.
void RunFleetOption(frame::Program& program);

// Run at each main screen: the dispatcher-programmed mark lasts until then.
void ClearDispatcherMark(frame::Program& program);

}  // namespace vtr::fleet
