// The table of the command-line modes: what each takes and which function runs it.
#include "cli/cli-run.h"
#include "cli/program-mode.h"
#include "cli/reprogram-mode.h"

namespace vtr::cli {

const std::vector<ModeSpec>& ProgrammerModes() {
    static const std::vector<ModeSpec> modes = {
        {"--program", 0, ProgramModeOptions(), kProgramModeUsage, RunProgramMode, nullptr},
        {"--reprogram",
         1,
         {{"--force", false}},
         "  --reprogram ID [--force]\n"
         "             sends the B and D payloads of register record ID (its UUID, or its\n"
         "             first 8 or more hex digits) again, to the radio of that record only\n",
         RunReprogram,
         nullptr},
        {"--restore",
         1,
         {{"--force", false}},
         "  --restore ID [--force]\n"
         "             puts back the block the radio had before the run of record ID (its\n"
         "             backup) as B alone; the network part (D) is not restored\n"
         "             (both with --force: to a radio of another serial, and over another\n"
         "             radio's hold on the ident)\n",
         RunRestore,
         nullptr},
    };
    return modes;
}

const std::vector<ModeSpec>& EngtermModes() {
    static const std::vector<ModeSpec> modes = {};
    return modes;
}

}  // namespace vtr::cli
