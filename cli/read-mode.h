#pragma once
// `portprog --read [--json]` and `mobprog --read [--json]`: the R option's interrogation without
// the screen. Standard output: the read screen's values one a line, each after its label
// ("Serial Number: 123456"), or with --json one object of named fields. The register gets the
// same "read" record as the screen's. Exit status 1 when the radio did not reply, held no
// personality or the port failed, with the reason on standard error naming port and device.
#include "cli/cli-run.h"

namespace vtr::cli {

int RunRead(CliContext& context, frame::Program& program);

}  // namespace vtr::cli
