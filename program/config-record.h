#pragma once
// config.vtr: one 36-byte record written by the configuration tool: the scrambled password
// (6 bytes), fourteen configuration values and the port number, 16-bit little-endian each.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vtr::frame {

constexpr size_t kConfigRecordSize = 36;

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
