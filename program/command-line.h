#pragma once
// The options every program of the suite answers on its command line before anything else:
// --help prints the usage on standard output, --version the name and the version; each stands
// alone (with other arguments it is refused: the usage on standard error, status 2).
#include <optional>
#include <ostream>
#include <string>

namespace vtr::frame {

struct CommandInfo {
    std::string name;     // "portprog"
    std::string version;  // "0.0G"
    std::string usage;    // the whole usage text, ending in a line end
};

// The exit status when the arguments ask for --help or --version (or misuse one of them);
// nothing when the program goes on with its own arguments.
std::optional<int> AnswerHelpOrVersion(const CommandInfo& info, int argc, char** argv,
                                       std::ostream& out, std::ostream& err);

// A refused command line: "name: why" and the usage on `err`; returns the exit status 2.
int RefuseCommandLine(const CommandInfo& info, const std::string& why, std::ostream& err);

}  // namespace vtr::frame
