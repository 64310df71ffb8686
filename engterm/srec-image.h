#pragma once
// The download image: the radio's 16-bit address space as 512 blocks of 128 bytes. Address a
// lives in block a / 128 at offset a % 128. The image is created once with every byte 0 and
// kept for the whole run: a load changes only the bytes its blank fill and its records touch.
#include <array>
#include <cstdint>
#include <span>

namespace vtr::engterm {

constexpr int kBlockSize = 128;
constexpr int kBlockCount = 512;
constexpr uint8_t kBlank = 0xFF;

using BlockBytes = std::span<const uint8_t, kBlockSize>;

class DownloadImage {
  public:
    DownloadImage() { bytes_.fill(0); }

    uint8_t At(uint16_t address) const { return bytes_[address]; }
    void Set(uint16_t address, uint8_t value) { bytes_[address] = value; }
    BlockBytes Block(int block) const {
        return BlockBytes(bytes_.data() + static_cast<size_t>(block) * kBlockSize, kBlockSize);
    }
    // Every byte of blocks first..last becomes the blank value.
    void BlankFill(int first, int last);

  private:
    std::array<uint8_t, kBlockSize * kBlockCount> bytes_;
};

}  // namespace vtr::engterm
