#pragma once
// The P option of portprog and mobprog: choose a network file and a fleet file, edit the
// call-feature flags and the identity boxes, program radios, save the fleet.
#include "fleet/fleet-variant.h"
#include "frame/program.h"

namespace vtr::fleet {

void RunFleetOption(frame::Program& program, const FleetVariant& variant);
void ProgramPortable(frame::Program& program);  // portprog's P
void ProgramMobile(frame::Program& program);    // mobprog's P

// Run at each main screen: the dispatcher-programmed mark lasts until then.
void ClearDispatcherMark(frame::Program& program);

}  // namespace vtr::fleet
