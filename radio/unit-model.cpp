/*
 * Turns a byte stream into frames, one byte at a time, and sends timed replies to block and end
 * frames. OnBytes feeds Take, which collects a frame until its command says it is complete,
 * updates memory and counters, and hands the normal reply to Answer. Answer lets the faults alter
 * that reply and gives its pieces to the line with their delays. A hang-up is final: frames are
 * still taken and stored, but nothing more is sent.
 */
#include "radio/unit-model.h"

namespace vtr::radio {

namespace {
// STX and ETX come with radio.h.
constexpr uint8_t kBlock = 0x83;
// STX, command, 2 address bytes, 128 data bytes and the sum: 1 + 1 + 2 + 128 + 1.
constexpr size_t kBlockFrame = 133;
}  // namespace

UnitModel::UnitModel() {
    memory_.fill(0xFF);
}  // erased memory

// Only the half-received frame goes; memory, counters and a hang-up outlast a reopening.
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
            // The mask wraps at the end of memory: a block at FFC0 fills FFC0-FFFF, then
            // 0000-003F.
            for (size_t i = 0; i < 128; ++i) memory_[(address + i) & 0xFFFF] = frame_[4 + i];
        } else {
            ++badChecksums_;
        }
        frame_.clear();
        // The number of addresses so far, bad blocks included, is the frame number SetFault uses;
        // it starts at 1, leaving 0 to the end frame.
        Answer(static_cast<int>(addresses_.size()), kBlockFrame, Status(good ? '0' : '3'), line);
    } else {
        frame_.clear();
        // This byte may itself be the STX of a real frame, as in 02 02 83.
        if (byte == kStx) frame_.push_back(byte);
    }
}

namespace {

// The first `keep` bytes of a reply, over its pieces.
void CutTo(UnitModel::Reply& reply, size_t keep) {
    // With keep 2, pieces of 1 and 2 bytes become 1 and 1; with 0 none remain, which is silence.
    std::vector<UnitModel::Bytes> kept;
    for (UnitModel::Bytes& piece : reply.pieces) {
        if (keep == 0) break;
        if (piece.size() > keep) piece.resize(keep);
        keep -= piece.size();
        kept.push_back(std::move(piece));
    }
    reply.pieces = std::move(kept);
}

}  // namespace

void UnitModel::Answer(int frame, size_t frameBytes, Reply normal, platform::PeerLine& line) {
    if (hungUp_) return;  // the line is gone
    const char letter = frame == 0 ? 'E' : 'B';
    Reply reply = std::move(normal);
    // A numbered fault wins over the letter faults, of which only the delay still applies.
    if (auto fault = faults_.find(frame); fault != faults_.end()) {
        reply = fault->second;
    } else if (Faults::Has(faults.silent, letter) ||
               (Faults::Has(faults.alternate, letter) && alternateCount_++ % 2 == 1)) {
        reply = Silence();
    } else {
        if (const char* status = Faults::Find(faults.status, letter)) {
            reply = Status(*status);
        } else if (const size_t* count = Faults::Find(faults.garbage, letter)) {
            Bytes noise(*count);
            for (uint8_t& b : noise) {
                noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
                b = static_cast<uint8_t>(noiseSeed_ >> 16);
            }
            if (!noise.empty() && noise.back() == kEtx) noise.back() = 0xFF;
            reply = Pieces({noise});
        }
        // The cut runs before the hang-up, so the half is taken of what the cut left.
        if (const size_t* keep = Faults::Find(faults.cut, letter)) CutTo(reply, *keep);
        if (Faults::Has(faults.hangup, letter)) {
            Bytes whole;
            for (const Bytes& piece : reply.pieces)
                whole.insert(whole.end(), piece.begin(), piece.end());
            whole.resize(whole.size() / 2);
            reply = Pieces({whole});
            hungUp_ = true;
        } else if (Faults::Has(faults.split, letter) && reply.pieces.size() == 1 &&
                   reply.pieces[0].size() >= 2) {
            const Bytes whole = reply.pieces[0];
            auto half = whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2);
            reply = Pieces({Bytes(whole.begin(), half), Bytes(half, whole.end())});
        }
    }
    const double perByte = baud_ > 0 ? 10.0 / baud_ : 0;
    // At 19200 baud a block and its 3-byte reply take 136 * 10 / 19200 = 0.071 s.
    double at = static_cast<double>(frameBytes) * perByte + faults.delay;
    for (const Bytes& piece : reply.pieces) {
        at += static_cast<double>(piece.size()) * perByte;
        line.Send(piece, at);
        at += reply.gap;
    }
}

}  // namespace vtr::radio
