#pragma once
// The frames of the block download and the texts of its display. Every byte goes out as it
// stands, with no line end:
//   start frame  STX "H" ETX
//   block frame  STX 0x83, address high, address low, the 128 bytes of the block, checksum
//   end frame    STX 0x00
// The block checksum is the sum of the two address bytes and the 128 data bytes, modulo 256.
// A unit reply is the characters collected after a frame; fewer than 3 count as none; its
// second character is the status: "0" accepted, "7" an error the unit reports.
#include <cstdint>
#include <string>
#include <vector>

#include "engterm/srec-image.h"

namespace vtr::engterm {

constexpr uint8_t kBlockCommand = 0x83;
constexpr size_t kBlockFrameSize = 133;

std::vector<uint8_t> StartFrame();
std::vector<uint8_t> EndFrame();
uint8_t BlockChecksum(int address, BlockBytes data);
std::vector<uint8_t> BlockFrame(int address, BlockBytes data);
bool AllBlank(BlockBytes data);

// "Block -" and the block number with its sign place and a trailing blank: "Block - 5 ".
std::string BlockLabel(int block);
// The diagnostic line: address high and low, then "-" and each byte at offsets 1 to 15.
std::string HexLine(int address, BlockBytes data);
// How many cells of the 50-cell progress bar are full after block k of 0..c (k > 0).
int ProgressCells(int k, int c);

// What the reply to the end frame says.
enum class Verdict { kNoReply, kSentOk, kRefused, kUnknownReply };
Verdict FinalVerdict(const std::string& endReply);

}  // namespace vtr::engterm
