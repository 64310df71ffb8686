#pragma once
// The bash completion of the suite's programs, as what each program's command line takes: the
// words it may start with (a mode such as --program, or an option that stands alone such as
// --help), what follows each (its values, then its options, with the kind of each option's
// argument), and, for a program without modes (vtrconfig, radiosim), its options from the
// first word on. CompletionScript writes the whole script from that: a fixed part that
// splits and quotes the command line and completes each kind of argument one way, and a table
// function a program. The script runs nothing and asks nothing but the file system, so that
// it can be sourced from a source tree as it is; apps/completion/vantora.bash is its output
// (tools/vtrcompletion.cpp gathers the programs' tables).
#include <string>
#include <utility>
#include <vector>

#include "cli/arg-kind.h"

namespace vtr::cli {

struct CompletedOption {
    std::string name;               // "--network"
    ArgKind kind = ArgKind::kNone;  // what its argument is; kNone: it takes none
    bool again = false;             // may be given more than once: offered again
};

// Two options of which only one is offered: once either is given, the other is left out.
// The first may also be an option with its value ("--kind=unit"): once given so, the second
// is left out.
using Apart = std::pair<std::string, std::string>;

// A word a command line starts with and what follows it.
struct CompletedMode {
    std::string name;                           // "--download"; "" for a program's own options
    std::vector<ArgKind> values = {};           // the values it takes first, one a value
    std::vector<CompletedOption> options = {};  // then these, in any order
    bool optionsAmongValues = false;            // an option may come before a value as well
    std::vector<Apart> apart = {};
};

struct CompletedProgram {
    std::vector<std::string> names;         // "portprog", "mobprog": programs completed alike
    std::vector<CompletedMode> modes = {};  // the first word: one of them (their name) ...
    CompletedMode own = {};  // ... or one of these options, and the rest of them after
};

// The bash word of a kind ("network", "com-port"): the script's name for it.
std::string ArgKindWord(ArgKind kind);

// The whole completion script for these programs.
std::string CompletionScript(const std::vector<CompletedProgram>& programs);

}  // namespace vtr::cli
