#pragma once
// A command-line mode run whole on the test rig: the virtual platform (the radio model at the
// far end of the in-memory cable, the virtual clock, the temporary directory), the register as
// the rig's site settings name it, and what the mode wrote on its two streams.
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli-run.h"
#include "tests/scenario/harness.h"

namespace vtr::test {

struct ModeRun {
    int status = -1;
    std::string out, err;
};

// Runs `args` (the mode option first) as `program` with `profile` (none: engterm) on the rig,
// with `answers` as the operator's standard input. An argument the mode refuses gives status 2
// and the reason on `err`, as on the real command line.
ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     const std::string& answers = "");
// The same with the operator's standard input given as a stream (answers that change the rig
// as they are read, for instance).
ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     std::istream& in);
// The same with standard output given as a stream too (one that fails as a pipe whose reader
// went away does, for instance); `out` of the result is then empty.
ModeRun RunModeOnRig(Rig& rig, const std::string& program, const frame::Profile* profile,
                     const std::vector<cli::ModeEntry>& modes, const std::vector<std::string>& args,
                     std::istream& in, std::ostream& out);

}  // namespace vtr::test
