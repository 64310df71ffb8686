#include "program/command-line.h"

namespace vtr::frame {

std::optional<int> AnswerHelpOrVersion(const CommandInfo& info, int argc, char** argv,
                                       std::ostream& out, std::ostream& err) {
    std::optional<std::string> asked;
    for (int i = 1; i < argc && !asked; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "--version") asked = arg;
    }
    if (!asked) return std::nullopt;
    if (argc > 2) return RefuseCommandLine(info, "one option at a time", err);
    if (*asked == "--help")
        out << info.usage;
    else
        out << info.name << " " << info.version << "\n";
    return 0;
}

int RefuseCommandLine(const CommandInfo& info, const std::string& why, std::ostream& err) {
    err << info.name << ": " << why << "\n" << info.usage;
    return 2;
}

}  // namespace vtr::frame
