// The write commands of a programming run: B (the fleet personality block) and D (the network
// download message). The radio checks a frame before it writes: the payload length (status
// "1"), every character a hex digit ("2"), the checksum with the kind's starting value ("3");
// then it stores the block and answers "7".
#include "radio/commands.h"

namespace vtr::radio {

namespace {

constexpr size_t kPayloadDigits = 254;  // both messages, without the checksum
constexpr size_t kSerialDigits = 6;     // B ends with the serial number text

char CheckWrite(const Radio& radio, const std::string& payload) {
    if (payload.size() != kPayloadDigits + 2) return '1';
    if (payload.find_first_not_of("0123456789ABCDEF") != std::string::npos) return '2';
    if (!radio.ChecksumOk(payload)) return '3';
    return '7';
}

std::vector<uint8_t> Bytes(const std::string& digits) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(HexValue(digits.substr(i, 2))));
    return out;
}

std::optional<std::string> FleetBlock(Radio& radio, const Frame& frame) {
    const char status = CheckWrite(radio, frame.payload);
    if (status != '7') return StatusReply(status);
    RadioState& s = radio.State();
    std::string kept = frame.payload.substr(0, kPayloadDigits);
    if (const size_t d = radio.faults.changeDigit; d >= 1 && d <= kPayloadDigits)
        kept[d - 1] = "0123456789ABCDEF"[(HexValue(kept.substr(d - 1, 1)) + 1) % 16];
    const size_t blockDigits = kPayloadDigits - kSerialDigits;
    s.block = Bytes(kept.substr(0, blockDigits));
    // A mobile keeps the serial text that ends the block; a portable's is "000000" and its own
    // serial number (told by R) stays.
    if (s.kind == Kind::kMobile) s.serial = kept.substr(blockDigits, kSerialDigits);
    s.unformatted = false;
    radio.Changed();
    return StatusReply('7');
}

std::optional<std::string> NetworkBlock(Radio& radio, const Frame& frame) {
    const char status = CheckWrite(radio, frame.payload);
    if (status != '7') return StatusReply(status);
    radio.State().network = Bytes(frame.payload.substr(0, kPayloadDigits));
    radio.Changed();
    return StatusReply('7');
}

}  // namespace

void AddProgramCommands(CommandList& list) {
    list.push_back({'B', true, true, FleetBlock});
    list.push_back({'D', true, true, NetworkBlock});
}

}  // namespace vtr::radio
