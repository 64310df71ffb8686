#pragma once
// A far end for the fuzz targets of the replies: it answers each frame the program sends with
// the next of the given replies, and stays silent once they are used up. A frame ends at ETX
// (the programmers' frames; the CR LF after an L frame is none), or, for the binary frames of
// engterm, with each write.
#include <string>
#include <vector>

#include "platform/virtual.h"

namespace vtr::fuzz {

class ReplyPeer : public platform::SerialPeer {
  public:
    enum class FrameEnd { kEtx, kWrite };
    explicit ReplyPeer(std::vector<std::string> replies, FrameEnd end = FrameEnd::kEtx)
        : replies_(std::move(replies)), end_(end) {}
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        if (end_ == FrameEnd::kWrite) {
            Answer(line);
            return;
        }
        for (uint8_t b : bytes)
            if (b == 0x03) Answer(line);
    }

  private:
    void Answer(platform::PeerLine& line) {
        if (next_ >= replies_.size()) return;
        const std::string& r = replies_[next_++];
        if (!r.empty()) line.Send(std::vector<uint8_t>(r.begin(), r.end()));
    }
    std::vector<std::string> replies_;
    FrameEnd end_;
    size_t next_ = 0;
};

// The input cut after each ETX: one reply each, as a radio sends them; what follows the last
// ETX is one more reply, cut short.
inline std::vector<std::string> SplitReplies(const std::string& input) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < input.size()) {
        size_t etx = input.find('\x03', start);
        size_t end = etx == std::string::npos ? input.size() : etx + 1;
        out.push_back(input.substr(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace vtr::fuzz
