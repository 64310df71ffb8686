// The table of the command-line modes: what each takes and which function runs it.
#include "cli/cli-run.h"
#include "cli/program-mode.h"

namespace vtr::cli {

const std::vector<ModeSpec>& ProgrammerModes() {
    static const std::vector<ModeSpec> modes = {
        {"--program", 0, ProgramModeOptions(), kProgramModeUsage, RunProgramMode, nullptr},
    };
    return modes;
}

const std::vector<ModeSpec>& EngtermModes() {
    static const std::vector<ModeSpec> modes = {};
    return modes;
}

}  // namespace vtr::cli
