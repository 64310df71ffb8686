// The list commands of a portable (and the alternative network pair of a mobile): W or K
// write the alternative network table and L reads it back; S takes the open channels; V reads
// and U writes one quickdial entry; X takes the directory text. The radio keeps what it was
// sent, so a list written can be read back.
#include "radio/commands.h"

namespace vtr::radio {

namespace {

constexpr size_t kOpenChannelChars = 92;
constexpr int kCountBase = 128;
constexpr size_t kQuickdialField = 21;
constexpr size_t kQuickdialText = 20;
constexpr size_t kDirectoryBytes = 128;
constexpr unsigned char kDirectoryMark = 180;
constexpr char kStarOnWire = 11;

bool AllHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

int Count(char byte) {
    return static_cast<unsigned char>(byte) - kCountBase;
}

std::string End(std::string reply) {
    return reply + static_cast<char>(kEtx);
}

// A payload of `length` hex characters kept in `field` of the state.
std::optional<std::string> KeepHex(Radio& radio, const Frame& f, size_t length,
                                   std::string RadioState::*field) {
    if (f.payload.size() != length) return StatusReply('1');
    if (!AllHex(f.payload)) return StatusReply('2');
    radio.State().*field = f.payload;
    radio.Changed();
    return StatusReply('7');
}

// W (portable), K (mobile): 28 hex characters, the table with its marker or 28 "0".
std::optional<std::string> WriteAltNetworks(Radio& radio, const Frame& f) {
    return KeepHex(radio, f, kAltNetworkChars, &RadioState::altNetworks);
}

// L: STX, a status character, the 24 characters of the table, the marker, ETX.
std::optional<std::string> ReadAltNetworks(Radio& radio, const Frame&) {
    std::string table = radio.State().altNetworks;
    table.resize(kAltNetworkChars, '0');
    return End(std::string{static_cast<char>(kStx), '7'} + table);
}

// S: the step flag, nine receive/transmit word pairs and nine display codes.
std::optional<std::string> WriteOpenChannels(Radio& radio, const Frame& f) {
    return KeepHex(radio, f, kOpenChannelChars, &RadioState::openChannels);
}

// V: the entry number as 128 + n. The reply: 128 + the length, the text with ";" for "*".
std::optional<std::string> ReadQuickdial(Radio& radio, const Frame& f) {
    if (f.payload.size() != 1) return StatusReply('1');
    int n = Count(f.payload[0]);
    if (n < 1 || n > kQuickdialEntries) return StatusReply('1');
    std::string text = radio.State().quickdial[static_cast<size_t>(n - 1)];
    for (char& c : text)
        if (c == '*') c = ';';
    std::string reply{static_cast<char>(kStx), static_cast<char>(kCountBase + text.size())};
    return End(reply + text);
}

// U: 128 + n, 128 + the length, the text right-aligned in 21 characters, byte 11 for "*".
std::optional<std::string> WriteQuickdial(Radio& radio, const Frame& f) {
    if (f.payload.size() != 2 + kQuickdialField) return StatusReply('1');
    int n = Count(f.payload[0]);
    int length = Count(f.payload[1]);
    if (n < 1 || n > kQuickdialEntries || length < 0 || length > static_cast<int>(kQuickdialText))
        return StatusReply('1');
    std::string text = f.payload.substr(f.payload.size() - static_cast<size_t>(length));
    for (char& c : text)
        if (c == kStarOnWire) c = '*';
    radio.State().quickdial[static_cast<size_t>(n - 1)] = text;
    radio.Changed();
    return StatusReply('7');
}

// X: the byte 180, 20 names of 4 characters, 47 bytes of filling.
std::optional<std::string> WriteDirectoryText(Radio& radio, const Frame& f) {
    if (f.payload.size() != kDirectoryBytes ||
        static_cast<unsigned char>(f.payload[0]) != kDirectoryMark)
        return StatusReply('1');
    for (size_t i = 0; i < kDirectoryEntries; ++i)
        radio.State().directoryText[i] = f.payload.substr(1 + 4 * i, 4);
    radio.Changed();
    return StatusReply('7');
}

}  // namespace

void AddListCommands(CommandList& list) {
    list.push_back({'W', true, false, WriteAltNetworks});
    list.push_back({'K', false, true, WriteAltNetworks});
    list.push_back({'L', true, true, ReadAltNetworks});
    list.push_back({'S', true, false, WriteOpenChannels});
    list.push_back({'V', true, false, ReadQuickdial});
    list.push_back({'U', true, false, WriteQuickdial});
    list.push_back({'X', true, false, WriteDirectoryText});
}

}  // namespace vtr::radio
