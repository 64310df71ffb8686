#pragma once
// The main-menu option "Generate a network configuration": password, network file choice, the
// parameter editor, the channel editor, the optional master channel step, and the save.
#include "network/net-texts.h"
#include "program/program.h"

namespace vtr::network {

void GenerateNetwork(frame::Program& program, const NetworkTexts& texts);

}  // namespace vtr::network
