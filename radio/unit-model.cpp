#include "radio/unit-model.h"

namespace vtr::radio {

namespace {
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kBlock = 0x83;
constexpr size_t kBlockFrame = 133;
}  // namespace

UnitModel::UnitModel() {
    memory_.fill(0xFF);
}  // erased memory

void UnitModel::OnOpen() {
    frame_.clear();
}

void UnitModel::OnBytes(const Bytes& bytes, platform::PeerLine& line) {
    for (uint8_t b : bytes) Take(b, line);
}

void UnitModel::Take(uint8_t byte, platform::PeerLine& line) {
    if (frame_.empty()) {
        if (byte == kStx) frame_.push_back(byte);  // anything between frames is passed over
        return;
    }
    frame_.push_back(byte);
    const uint8_t command = frame_[1];
    if (command == 'H') {
        if (frame_.size() < 3) return;
        if (frame_[2] == kEtx) ++starts_;
        frame_.clear();
    } else if (command == 0x00) {
        ++ends_;
        frame_.clear();
        Answer(0, 2, Status('0'), line);
    } else if (command == kBlock) {
        if (frame_.size() < kBlockFrame) return;
        const int address = frame_[2] * 256 + frame_[3];
        unsigned sum = frame_[2] + frame_[3];
        for (size_t i = 4; i < 132; ++i) sum += frame_[i];
        addresses_.push_back(address);
        const bool good = (sum & 0xFF) == frame_[132];
        if (good) {
            for (size_t i = 0; i < 128; ++i) memory_[(address + i) & 0xFFFF] = frame_[4 + i];
        } else {
            ++badChecksums_;
        }
        frame_.clear();
        Answer(static_cast<int>(addresses_.size()), kBlockFrame, Status(good ? '0' : '3'), line);
    } else {
        frame_.clear();
        if (byte == kStx) frame_.push_back(byte);
    }
}

void UnitModel::Answer(int frame, size_t frameBytes, Reply normal, platform::PeerLine& line) {
    auto fault = faults_.find(frame);
    const Reply& reply = fault != faults_.end() ? fault->second : normal;
    const double perByte = baud_ > 0 ? 10.0 / baud_ : 0;
    double at = static_cast<double>(frameBytes) * perByte;
    for (const Bytes& piece : reply.pieces) {
        at += static_cast<double>(piece.size()) * perByte;
        line.Send(piece, at);
        at += reply.gap;
    }
}

}  // namespace vtr::radio
