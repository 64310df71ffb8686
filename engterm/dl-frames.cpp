#include "engterm/dl-frames.h"

#include <algorithm>

#include "engterm/round.h"
#include "text/format.h"
#include "wire/reply-form.h"
#include "wire/reply-wait.h"

namespace vtr::engterm {

std::vector<uint8_t> StartFrame() {
    return {frame::kStx, 'H', frame::kEtx};
}

std::vector<uint8_t> EndFrame() {
    return {frame::kStx, 0x00};
}

uint8_t BlockChecksum(int address, BlockBytes data) {
    // Address 0x8E80 with data 0 to 127 gives 0x8E + 0x80 + 8128 = 8398, which is cut to 0xCE.
    unsigned sum =
        static_cast<unsigned>((address >> 8) & 0xFF) + static_cast<unsigned>(address & 0xFF);
    for (uint8_t b : data) sum += b;
    return static_cast<uint8_t>(sum & 0xFF);
}

std::vector<uint8_t> BlockFrame(int address, BlockBytes data) {
    std::vector<uint8_t> f;
    f.reserve(kBlockFrameSize);
    f.push_back(frame::kStx);
    f.push_back(kBlockCommand);
    f.push_back(static_cast<uint8_t>((address >> 8) & 0xFF));
    f.push_back(static_cast<uint8_t>(address & 0xFF));
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(BlockChecksum(address, data));
    return f;
}

bool AllBlank(BlockBytes data) {
    return std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == kBlank; });
}

std::string BlockLabel(int block) {
    return "Block - " + std::to_string(block) + " ";
}

std::string HexLine(int address, BlockBytes data) {
    std::string line = frame::Hex2((address >> 8) & 0xFF) + frame::Hex2(address & 0xFF);
    for (int i = 1; i <= 15; ++i) line += "-" + frame::Hex2(data[i]);
    return line;
}

int ProgressCells(int k, int c) {
    // c is the divisor and must be above 0. Block 3 of 20 gives 150 / 20 = 7.5, which goes to the
    // even 8.
    return std::max(RoundHalfEven(k * 50, c), 1);
}

Verdict FinalVerdict(const std::string& endReply) {
    if (endReply.empty()) return Verdict::kNoReply;
    if (endReply.size() != 3) return Verdict::kUnknownReply;
    return frame::ReplyStatus(endReply) == '0' ? Verdict::kSentOk : Verdict::kRefused;
}

}  // namespace vtr::engterm
