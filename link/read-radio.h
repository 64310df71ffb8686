#pragma once
// The R option of the main menu: interrogates the connected radio and shows its identity and
// personality on one screen, until the operator answers "R".
#include "frame/program.h"

namespace vtr::link {

void ReadRadio(frame::Program& program);

}  // namespace vtr::link
