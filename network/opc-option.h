#pragma once
// The open channels option of portprog: after the password, choose an ".OPC" file, edit the
// I.F, the VCO steps and the nine open channels, program them into a radio and save them.
#include "program/program.h"

namespace vtr::network {

void RunOpenChannels(frame::Program& program);

}  // namespace vtr::network
