#include "radio/line-schedule.h"

#include <algorithm>

namespace vtr::radio {

void LineSchedule::Add(double due, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        // A byte is in the buffer (may be handed on) once it has crossed the line.
        double start = std::max(due, lineFree_);
        lineFree_ = start + byteTime_;
        bytes_.push_back({lineFree_, b});
    }
}

std::vector<uint8_t> LineSchedule::Take(double now) {
    std::vector<uint8_t> out;
    while (!bytes_.empty() && bytes_.front().first <= now + 1e-9) {
        out.push_back(bytes_.front().second);
        bytes_.pop_front();
    }
    return out;
}

std::optional<double> LineSchedule::Next() const {
    if (bytes_.empty()) return std::nullopt;
    return bytes_.front().first;
}

}  // namespace vtr::radio
