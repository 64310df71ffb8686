#pragma once
// The quickdial option of portprog: choose a ".QDL" file, page through and edit the 99
// numbers, read them from a radio, write them to one radio after another, and save them.
#include "program/program.h"

namespace vtr::fleet {

void RunQuickdial(frame::Program& program);

}  // namespace vtr::fleet
