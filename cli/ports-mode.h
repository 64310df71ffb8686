#pragma once
// `--ports`: the devices behind COM1-COM4 (site.cfg com1..com4, VTR_COM1..VTR_COM4), the one
// config.vtr selects as the program takes it at start-up, and the serial devices of this
// machine, on standard output, without the screen and without opening a port. It stands alone
// on the command line. The programmers select no port without a readable config.vtr; engterm
// takes COM1 then, as it does at start-up.
#include <string>
#include <vector>

#include "cli/cli-run.h"

namespace vtr::cli {

extern const char* const kPortsUsage;

// Refuses anything after --ports (ModeError).
void CheckPortsArgs(const std::vector<std::string>& args);
int RunProgrammerPorts(const AnswerContext& context);
int RunEngtermPorts(const AnswerContext& context);

}  // namespace vtr::cli
