// The read commands: R (a portable's identity) and A (the personality image).
#include "radio/commands.h"

namespace vtr::radio {

namespace {

std::string Fixed(std::string text, size_t width, char pad) {
    text.resize(width, pad);
    return text;
}

// STX, 3 identity characters, the serial number (6 hex digits), three 8-character texts, ETX.
std::optional<std::string> Identity(Radio& radio, const Frame&) {
    const RadioState& s = radio.State();
    std::string reply(1, static_cast<char>(kStx));
    reply += Fixed(s.identity, 3, '0') + Fixed(s.serial, 6, 'F');
    for (const std::string& t : s.texts) reply += Fixed(t, 8, ' ');
    return reply + static_cast<char>(kEtx);
}

// STX, the software version, the personality block in hex pairs, 6 serial characters, ETX.
// A radio without a personality answers 5 characters.
std::optional<std::string> Image(Radio& radio, const Frame&) {
    const RadioState& s = radio.State();
    std::string reply(1, static_cast<char>(kStx));
    if (s.unformatted) return reply + "FFF" + static_cast<char>(kEtx);
    reply += Fixed(s.software, 4, '0');
    for (uint8_t b : s.block) reply += Hex2(b);
    reply += s.kind == Kind::kMobile ? Fixed(s.serial, 6, '0') : "000000";
    return reply + static_cast<char>(kEtx);
}

}  // namespace

void AddReadCommands(CommandList& list) {
    list.push_back({'R', true, false, Identity});
    list.push_back({'A', true, true, Image});
}

}  // namespace vtr::radio
