// The pure parts of the link: the frame checksum, the frame bytes and the status position.
#include "frame/format.h"
#include "link/link.h"

namespace vtr::link {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
}  // namespace

int FrameChecksum(int start, std::string_view hexPayload) {
    int sum = start & 0xFF;
    // Each digit pair is one byte value; a lone last digit (a nibble) adds as itself.
    for (size_t i = 0; i < hexPayload.size(); i += 2) {
        int value = HexDigit(hexPayload[i]);
        if (i + 1 < hexPayload.size()) value = value * 16 + HexDigit(hexPayload[i + 1]);
        sum = (sum + value) & 0xFF;
    }
    return sum;
}

std::vector<uint8_t> BuildFrame(char command, std::string_view payload, int checksumStart,
                                bool withChecksum) {
    std::vector<uint8_t> frame;
    frame.reserve(payload.size() + 5);
    frame.push_back(kStx);
    frame.push_back(static_cast<uint8_t>(command));
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (withChecksum) {
        std::string sum = frame::Hex2(FrameChecksum(checksumStart, payload));
        frame.insert(frame.end(), sum.begin(), sum.end());
    }
    frame.push_back(kEtx);
    return frame;
}

std::string ReplyStatus(const std::string& reply) {
    return reply.size() >= 2 ? reply.substr(1, 1) : std::string();
}

}  // namespace vtr::link
