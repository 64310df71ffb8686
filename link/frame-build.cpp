// The pure parts of the link: the frame checksum, the frame bytes.
#include "link/link.h"
#include "link/reply-fields.h"
#include "text/format.h"
#include "wire/reply-wait.h"

namespace vtr::link {

int FrameChecksum(int start, std::string_view hexPayload) {
    int sum = start & 0xFF;
    // Each digit pair is one byte value; a lone last digit (a nibble) adds as itself.
    const std::string payload(hexPayload);
    for (size_t pos = 1; pos <= payload.size(); pos += 2)
        sum = (sum + static_cast<int>(ReplyHex(payload, pos, 2))) & 0xFF;
    return sum;
}

std::vector<uint8_t> BuildFrame(char command, std::string_view payload, int checksumStart,
                                bool withChecksum) {
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + 5);
    frame.push_back(frame::kStx);
    frame.push_back(static_cast<uint8_t>(command));
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (withChecksum) {
        std::string sum = frame::Hex2(FrameChecksum(checksumStart, payload));
        frame.insert(frame.end(), sum.begin(), sum.end());
    }
    frame.push_back(frame::kEtx);
    return frame;
}

}  // namespace vtr::link
