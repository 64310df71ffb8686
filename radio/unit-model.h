#pragma once
// The engineering unit at the far end of engterm's cable. It takes the start frame (STX "H"
// ETX), block frames of 133 bytes (STX 0x83, address high, address low, 128 data bytes, and the
// sum of address and data bytes modulo 256), which it stores into its 64 KiB memory, and the end
// frame (STX 0x00). Frames are binary: a block frame is taken by its length, whatever bytes it
// carries. Each block frame and the end frame get a 3-character reply: STX, the status, ETX;
// status "0" accepted, "3" a block whose checksum is wrong. The start frame gets no reply.
//
// A fault replaces the reply to one frame by pieces of the test's choosing (or silence), so the
// terminal's reply handling can be tried: split replies, no ETX, long replies, status "7". The
// faults of radiosim apply as well, as they do to a radio, with the letter B standing for every
// block frame and E for the end frame: silent, status, garbage, split, cut (the reply stops
// after N bytes), alternate (of the frames of these letters only the 1st, 3rd ... is answered),
// hangup (half the reply, then the unit answers nothing more: radiosim closes the line) and
// delay.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/virtual.h"
#include "radio/radio.h"

namespace vtr::radio {

class UnitModel : public platform::SerialPeer {
  public:
    using Bytes = std::vector<uint8_t>;
    // The reply to one frame as the pieces it is sent in, `gap` seconds apart; no pieces: silence.
    struct Reply {
        std::vector<Bytes> pieces;
        double gap = 0.05;
    };
    static Reply Silence() { return {}; }
    static Reply Status(char status) { return {{Bytes{0x02, static_cast<uint8_t>(status), 0x03}}}; }
    static Reply Pieces(std::vector<Bytes> pieces, double gap = 0.05) {
        return {std::move(pieces), gap};
    }

    UnitModel();

    void OnOpen() override;
    void OnBytes(const Bytes& bytes, platform::PeerLine& line) override;

    // Replaces the reply to the n-th block frame (1 first) of the run, or to the end frame (0).
    void SetFault(int frame, Reply reply) { faults_[frame] = std::move(reply); }
    // Faults by kind of frame: B block frames, E the end frame, * both.
    Faults faults;
    // Answers as a line of this speed would: a reply follows its frame by the time both take
    // (10 bits a byte). 0: at once.
    void SetPace(int baud) { baud_ = baud; }

    const std::array<uint8_t, 65536>& Memory() const { return memory_; }
    int StartFrames() const { return starts_; }
    int EndFrames() const { return ends_; }
    // The addresses of the block frames received, in order (bad checksums included).
    const std::vector<int>& BlockAddresses() const { return addresses_; }
    int BadChecksums() const { return badChecksums_; }
    // After a hang-up fault: the unit has sent its last bytes and its end of the line closes.
    bool HungUp() const { return hungUp_; }

  private:
    void Take(uint8_t byte, platform::PeerLine& line);
    void Answer(int frame, size_t frameBytes, Reply normal, platform::PeerLine& line);

    std::array<uint8_t, 65536> memory_;
    std::map<int, Reply> faults_;
    Bytes frame_;  // the frame being received, from its STX
    uint32_t noiseSeed_ = 54321;
    int baud_ = 0;
    int starts_ = 0;
    int ends_ = 0;
    int badChecksums_ = 0;
    unsigned alternateCount_ = 0;
    bool hungUp_ = false;
    std::vector<int> addresses_;
};

}  // namespace vtr::radio
