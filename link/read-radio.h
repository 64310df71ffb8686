#pragma once
// The R option of the main menu: interrogates the connected radio and shows its identity and
// personality on one screen, until the operator answers "R".
#include "frame/program.h"

namespace vtr::link {

struct ReadLayout;
// What the screen shows and which commands are sent, for each variant: portprog's (kPortable)
// and mobprog's (kMobile).
const ReadLayout& ReadLayoutOf(frame::Variant variant);

// Runs with the program's entry of the layouts.
void ReadRadio(frame::Program& program);

}  // namespace vtr::link
