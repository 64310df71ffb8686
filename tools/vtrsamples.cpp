// vtrsamples: writes the sample network file DEMO.NET and fleet file DEMO.FLE in the current
// directory (each only when it is not there yet), for a first dry run of the P option.
#include <iostream>

#include "platform/errors.h"
#include "program/command-line.h"
#include "samples/sample-files.h"

namespace {

const char kUsage[] =
    "Usage: vtrsamples [--help | --version]\n"
    "Writes DEMO.NET (a network) and DEMO.FLE (a fleet) in the current directory, as the\n"
    "network and fleet options save them; a file already there is kept. With them the P\n"
    "option of portprog or mobprog programs a radio at once (network DEMO, customer DEMO).\n"
    "  --help     this text\n"
    "  --version  the version\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace vtr;
    const frame::CommandInfo info{"vtrsamples", "1.0", kUsage};
    if (auto status = frame::AnswerHelpOrVersion(info, argc, argv, std::cout, std::cerr))
        return *status;
    if (argc > 1)
        return frame::RefuseCommandLine(info, "unknown argument '" + std::string(argv[1]) + "'",
                                        std::cerr);
    try {
        for (const std::string& line : samples::WriteSampleFiles(platform::Files(".")))
            std::cout << line << "\n";
    } catch (const RunError& e) {
        std::cerr << "vtrsamples: " << e.detail() << "\n";
        return 1;
    }
    return 0;
}
