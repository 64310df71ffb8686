#include "cli/run-error-line.h"

#include "text/printable-text.h"
#include "text/text-case.h"

namespace vtr::cli {

namespace {

using frame::Trimmed;

// The detail without the port's name at its start ("COM1 (/dev/ttyS0): " or "COM1: "), which
// the line has told already.
std::string BeyondPort(const std::string& port, const std::string& detail) {
    for (const std::string& head : {port, port.substr(0, port.find(' '))}) {
        if (head.empty()) continue;
        if (detail == head) return "";
        if (detail.rfind(head + ": ", 0) == 0) return detail.substr(head.size() + 2);
    }
    return detail;
}

}  // namespace

std::string PortText(const frame::Program& program) {
    const std::string& options = program.comOptions;
    if (options.size() < 4 || options.compare(0, 3, "COM") != 0 || options[3] < '1' ||
        options[3] > '4')
        return options;
    return options.substr(0, 4) + " (" + program.site.com[options[3] - '1'] + ")";
}

std::string RunErrorLine(const std::string& port, const std::string& shown, const RunError& error) {
    const std::string detail = BeyondPort(port, error.detail());
    return frame::Printable((port.empty() ? "" : port + ": ") + Trimmed(shown) +
                            (detail.empty() ? "" : " (" + detail + ")"));
}

}  // namespace vtr::cli
