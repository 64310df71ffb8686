// vtrcompletion: prints the bash completion of the suite's programs, written from their option
// tables: the modes of portprog, mobprog and engterm (cli/cli-modes.cpp), --help and --version
// (and engterm's /zeta), which the programs answer outside that table, and the tables of
// vtrconfig and radiosim. Its output is
// apps/completion/vantora.bash (`make completion` writes it there; a test compares the two).
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli-run.h"
#include "cli/completion-script.h"
#include "tools/radiosim-options.h"
#include "tools/vtrconfig-options.h"

namespace {

using vtr::cli::Apart;
using vtr::cli::ArgKind;
using vtr::cli::CompletedMode;
using vtr::cli::CompletedOption;
using vtr::cli::CompletedProgram;

// --help and --version, which every program answers alone (program/command-line.h).
std::vector<CompletedMode> HelpAndVersion() {
    return {{"--help"}, {"--version"}};
}

// A batch of --program is told one way: from --ident on (--count), or by a list (--idents).
// The completion offers one of the three; once one is given, the others are left to be typed.
const std::vector<Apart> kBatchApart = {
    {"--ident", "--idents"}, {"--count", "--idents"}, {"--ident", "--count"}};

CompletedMode FromTable(const vtr::cli::ModeEntry& entry) {
    CompletedMode mode{entry.name, entry.valueKinds, {}, entry.optionsAmongValues, {}};
    for (const vtr::cli::OptionRule& rule : entry.options)
        mode.options.push_back({rule.name, rule.kind});
    // A mode that answers without the machine opens no port.
    if (!entry.answer)
        mode.options.push_back({vtr::cli::kPortOption.name, vtr::cli::kPortOption.kind});
    if (entry.name == "--program") mode.apart = kBatchApart;
    return mode;
}

// The modes of a programmer or engterm: the table's rows, after the words the program answers
// itself.
std::vector<CompletedMode> Modes(const std::vector<vtr::cli::ModeEntry>& table,
                                 std::vector<CompletedMode> own) {
    std::vector<CompletedMode> modes;
    for (CompletedMode& word : own) modes.push_back(std::move(word));
    for (const vtr::cli::ModeEntry& entry : table) modes.push_back(FromTable(entry));
    return modes;
}

template <typename Row>
std::vector<CompletedOption> Options(const Row& rows) {
    std::vector<CompletedOption> options;
    for (const auto& row : rows) options.push_back({row.name, row.kind, row.again});
    return options;
}

std::vector<CompletedProgram> Programs() {
    std::vector<CompletedMode> programmer = HelpAndVersion();
    std::vector<CompletedMode> engterm = programmer;
    engterm.push_back({"/zeta"});  // the screens' switch, alone

    CompletedProgram vtrconfig{{"vtrconfig"}, HelpAndVersion(), {}};
    vtrconfig.own.options = Options(vtr::tools::kVtrconfigOptions);
    CompletedProgram radiosim{{"radiosim"}, HelpAndVersion(), {}};
    radiosim.own.options = Options(vtr::tools::kRadiosimOptions);
    for (const vtr::tools::RadiosimOption& row : vtr::tools::kRadiosimOptions)
        if (row.radioOnly) radiosim.own.apart.push_back({"--kind=unit", row.name});

    return {{{"portprog", "mobprog"}, Modes(vtr::cli::ProgrammerModes(), programmer), {}},
            {{"engterm"}, Modes(vtr::cli::EngtermModes(), engterm), {}},
            vtrconfig,
            radiosim};
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::cerr << "Usage: vtrcompletion > apps/completion/vantora.bash\n";
        return 2;
    }
    std::cout << vtr::cli::CompletionScript(Programs()) << std::flush;
    return std::cout ? 0 : 1;
}
