#include "apps/internal-faults.h"

namespace vtr::apps {

void InternalFaults::Internal(const std::string& text) {
    if (trace_) trace_->Note("internal fault: " + text);
    texts_.push_back(text);
}

void InternalFaults::Tell(std::ostream& out, const std::string& program) const {
    for (const std::string& text : texts_) out << program << ": internal fault: " << text << "\n";
}

}  // namespace vtr::apps
