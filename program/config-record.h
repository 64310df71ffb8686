#pragma once
// config.vtr: one 36-byte record written by the configuration tool: the scrambled password
// (6 bytes), fourteen configuration values and the port number, 16-bit little-endian each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vtr::frame {

constexpr size_t kConfigRecordSize = 36;

// Configuration values by what the network download message does with them: they are the
// workshop's settings for the radios, passed on as they are written, and the programs know them
// only by that use.
namespace cv {
constexpr int kTailByte1 = 1;       // one byte after the call-feature byte
constexpr int kCallFeature = 2;     // above 0: bit 1 of the call-feature byte
constexpr int kTailByte3 = 3;       // one byte
constexpr int kFlagsLowBits = 4;    // its low 5 bits, under the SST, ringing and offset flags
constexpr int kTailByte5 = 5;       // one byte
constexpr int kPer103 = 6;          // sent divided by 103, rounded
constexpr int kTailBytesFirst = 7;  // values 7-13: one byte each
constexpr int kTailBytesLast = 13;
constexpr int kTailWord = 14;  // the message's last word
}  // namespace cv

struct ConfigRecord {
    std::array<uint8_t, 6> password{};
    std::array<int16_t, 14> values{};  // configuration value 1..14 at index 0..13
    int16_t port = 0;

    int Value(int n) const { return values.at(n - 1); }
};

// The first 36 bytes of the file; empty when it holds fewer.
std::optional<ConfigRecord> DecodeConfigRecord(const std::string& bytes);
std::string EncodeConfigRecord(const ConfigRecord& record);

// The password as stored: each character XOR the scramble value of its position. The same
// operation turns a typed password into the stored form.
std::string ScramblePassword(const std::string& text, const std::array<int, 6>& scramble);

}  // namespace vtr::frame
