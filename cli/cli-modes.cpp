// The table of the command-line modes: what each takes and which function runs it.
#include "cli/cli-run.h"
#include "cli/engterm-download-mode.h"
#include "cli/program-mode.h"
#include "cli/read-mode.h"

namespace vtr::cli {

const std::vector<ModeSpec>& ProgrammerModes() {
    static const std::vector<ModeSpec> modes = {
        {"--read",
         0,
         {{"--json", false}},
         "  --read [--json]    read the connected radio as the R option does: its details one a\n"
         "                     line (\"Serial Number: 123456\"), or one JSON object\n",
         RunRead,
         nullptr},
        {"--program", 0, ProgramModeOptions(), kProgramModeUsage, RunProgramMode, nullptr},
    };
    return modes;
}

const std::vector<ModeSpec>& EngtermModes() {
    static const std::vector<ModeSpec> modes = {
        {"--download",
         2,
         {{"--zeta", false}},
         "  --download C|T|N|H NAME [--zeta]\n"
         "             download NAME.SRF into the unit as the menu's option C, T, N or H does;\n"
         "             progress on standard error (--zeta: each block's hex line instead)\n",
         nullptr,
         RunEngtermDownload},
    };
    return modes;
}

}  // namespace vtr::cli
