#pragma once
// The directory text option of portprog: choose a ".DRT" file, edit the 20 names, write them
// to one radio after another, and save them.
#include "program/program.h"

namespace vtr::fleet {

void RunDirectoryText(frame::Program& program);

}  // namespace vtr::fleet
