/*
 * Cuts a reader's bytes into lines through a fixed buffer, where a line or a CR LF pair may
 * straddle two fills.
 */
#include "engterm/srec-lines.h"

#include <algorithm>

namespace vtr::engterm {

namespace {
constexpr char kCtrlZ = 0x1A;
}

bool LineSplitter::Fill() {
    if (ended_) return false;
    pos_ = 0;
    end_ = reader_.Read(buffer_, sizeof buffer_);
    if (end_ == 0) ended_ = true;
    return end_ > 0;
}

std::optional<std::string_view> LineSplitter::Next() {
    line_.clear();
    bool any = false;  // something of a line was seen (a line end counts)
    for (;;) {
        if (pos_ == end_ && !Fill()) break;
        char c = buffer_[pos_];
        // The LF is dropped on the next call because the CR may have been the buffer's last byte.
        if (skipLf_) {
            skipLf_ = false;
            if (c == '\n') {
                ++pos_;
                continue;
            }
        }
        if (c == kCtrlZ) {
            ended_ = true;
            // Emptying the buffer sends the next call to Fill, which ended_ stops.
            pos_ = end_;
            break;
        }
        ++pos_;
        if (c == '\r' || c == '\n') {
            skipLf_ = c == '\r';
            any = true;
            ++lineNumber_;
            return std::string_view(line_);
        }
        any = true;
        if (line_.size() < kMaxLine) line_ += c;
    }
    // After a final CR LF only the LF remains, so any stays false and no extra empty line appears.
    if (!any) return std::nullopt;
    ++lineNumber_;
    return std::string_view(line_);
}

size_t TextReader::Read(char* buffer, size_t size) {
    size_t n = std::min(size, text_.size() - pos_);
    std::copy_n(text_.data() + pos_, n, buffer);
    pos_ += n;
    return n;
}

}  // namespace vtr::engterm
