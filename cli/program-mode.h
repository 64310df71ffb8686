#pragma once
// `portprog --program --network NAME --fleet NAME [--ident N] [--count N | --idents FILE.csv]
// [--dispatcher] [--yes] [--force]` (and mobprog): the programming run of the fleet option
// for one radio or a batch, with the same checks, exchange, claim on the ident and record.
// The checks run first, for every ident of the batch: a failure names the fleet file, the rule
// and its box and ends with status 2 before any radio is touched. Between radios the operator
// is asked on standard error and answers on standard input (--yes answers every question and
// goes on after a failure). One line a radio on standard output (ident, serial, result,
// seconds, tab-separated), then a summary line.
#include "cli/cli-run.h"

namespace vtr::cli {

int RunProgramMode(CliContext& c, frame::Program& prog);

// The options of the mode, for its row of the table.
std::vector<OptionRule> ProgramModeOptions();
extern const char* const kProgramModeUsage;

}  // namespace vtr::cli
