#pragma once
// engterm run whole on the test rig, with the engineering unit model at the far end of the
// cable, and the helpers its tests share: S-record files made by hand and the wire cut back
// into frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engterm/eng-run.h"
#include "radio/unit-model.h"
#include "tests/scenario/harness.h"

namespace vtr::test {

class EngtermScenario : public Rig {
  public:
    enum class End { kExit, kCableNotConnected, kScriptEnded };

    EngtermScenario() { serial.SetPeer(&unit); }

    // Plays the keys through a whole run of engterm with the given command tail.
    End Run(const std::string& keys, const std::string& commandTail = "");

    radio::UnitModel unit;
    std::unique_ptr<frame::Kit> kit;
};

// S1 records of `bytes` from `address`, `perLine` data bytes to a record, after an S0 header
// and followed by an S9 record; lines end in CR LF.
std::string SRecords(int address, const std::vector<uint8_t>& bytes, int perLine = 32);
// One S1 record with its checksum.
std::string S1(int address, const std::vector<uint8_t>& bytes);
// `n` bytes of a pattern that differs from block to block and never is all 0xFF.
std::vector<uint8_t> Pattern(size_t n, int seed = 1);

// The bytes sent to the unit, cut into frames by their lengths.
struct WireFrame {
    enum Type { kStart, kBlock, kEnd, kOther } type;
    int address = 0;
    std::vector<uint8_t> bytes;
};
std::vector<WireFrame> Frames(const std::vector<uint8_t>& wire);
// The addresses of the block frames on the wire.
std::vector<int> BlockAddresses(const std::vector<uint8_t>& wire);

}  // namespace vtr::test
