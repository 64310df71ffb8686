#include "program/config-record.h"

namespace vtr::frame {

namespace {
int16_t Word(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) |
                                (static_cast<uint8_t>(b[at + 1]) << 8));
}
void PutWord(std::string& b, int16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}
}  // namespace

std::optional<ConfigRecord> DecodeConfigRecord(const std::string& bytes) {
    if (bytes.size() < kConfigRecordSize) return std::nullopt;
    ConfigRecord r;
    for (size_t i = 0; i < 6; ++i) r.password[i] = static_cast<uint8_t>(bytes[i]);
    for (size_t i = 0; i < 14; ++i) r.values[i] = Word(bytes, 6 + 2 * i);
    r.port = Word(bytes, 34);
    return r;
}

std::string EncodeConfigRecord(const ConfigRecord& record) {
    std::string b;
    for (uint8_t c : record.password) b += static_cast<char>(c);
    for (int16_t v : record.values) PutWord(b, v);
    PutWord(b, record.port);
    return b;
}

std::string ScramblePassword(const std::string& text, const std::array<int, 6>& scramble) {
    std::string out = text;
    for (size_t i = 0; i < out.size() && i < scramble.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ scramble[i]);
    return out;
}

}  // namespace vtr::frame
