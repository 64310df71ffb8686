#include "wire/reply-wait.h"

#include <algorithm>
#include <vector>

namespace vtr::frame {

void CollectReply(platform::SerialPort& port, platform::Clock& clock, const SliceWork& eachSlice,
                  std::string& reply) {
    double deadline = clock.Elapsed() + kReplyTimeout;
    for (;;) {
        deadline += eachSlice();
        double left = deadline - clock.Elapsed();
        if (port.WaitReadable(std::clamp(left, 0.0, kReplySlice))) {
            std::vector<uint8_t> chunk = port.ReadAvailable(kReplyChunk);
            size_t keep = std::min(chunk.size(), kReplyKept - std::min(reply.size(), kReplyKept));
            reply.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(keep));
            if (!chunk.empty() && chunk.back() == kEtx) return;
        }
        if (clock.Elapsed() >= deadline) return;
    }
}

}  // namespace vtr::frame
