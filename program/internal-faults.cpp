#include "program/internal-faults.h"

#include "text/format.h"

namespace vtr::frame {

namespace {

// The text on one line: a control character (a line end inside an exception's text) shows as
// \xNN, so that each fault stays one line of the trace and of standard error.
std::string OneLine(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 32 || c == 127)
            out += "\\x" + frame::Hex2(c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

void InternalFaults::Internal(const std::string& text) {
    const std::string line = OneLine(text);
    if (trace_) trace_->Note("internal fault: " + line);
    texts_.push_back(line);
}

void InternalFaults::Tell(std::ostream& out, const std::string& program) const {
    for (const std::string& text : texts_) out << program << ": internal fault: " << text << "\n";
}

}  // namespace vtr::frame
