#pragma once
// The R option of the main menu: interrogates the connected radio and shows its identity and
// personality on one screen, until the operator answers "R".
#include "frame/program.h"

namespace vtr::link {

struct ReadLayout;
// What the screen shows and which commands are sent, for each program.
const ReadLayout& PortprogReadLayout();
const ReadLayout& MobprogReadLayout();

void ReadRadio(frame::Program& program, const ReadLayout& layout);

}  // namespace vtr::link
