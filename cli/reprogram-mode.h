#pragma once
// `--reprogram ID [--force]` and `--restore ID [--force]`: a radio given back what a register
// record holds. ID is the record's UUID or a start of it with at least 8 hex digits.
//   --reprogram sends the record's B and D payloads as they were sent, in the programming run
//               of the screens (interrogation, backup, the claim on the ident, B, D, read-back),
//               recorded as a programming run: the radio holds the record's ident again.
//   --restore   sends the block the radio had before that run (the record's backup, positions
//               6-259 of the A reply) as B alone, recorded as "restore"; the network part (D)
//               is not restored.
// Both send only to the radio of the record: a radio that tells another serial (or a record
// that names none) gets nothing (status 1) unless --force, which also programs over another
// radio's hold on the ident. Forced, mobprog's B takes the serial of the radio it goes to, and
// its check byte. A record that cannot give what the mode sends, an id that finds no one
// record, and the register off end with status 2 before any radio is touched.
#include "cli/cli-run.h"

namespace vtr::cli {

int RunReprogram(CliContext& c, frame::Program& program);
int RunRestore(CliContext& c, frame::Program& program);

}  // namespace vtr::cli
