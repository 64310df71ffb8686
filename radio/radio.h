#pragma once
// The simulated radio: the far end of the programming cable, answering the command frames of
// the programmers as a portable or a mobile radio would. It speaks the protocol from its own
// side and shares no code with the programs; it plugs into the in-memory serial pair of the
// tests (as a SerialPeer) and into a pseudo-terminal in radiosim.
//
// A frame is STX, a command letter, the payload and ETX; bytes outside a frame (the CR LF after
// an L frame, line noise) are ignored. The commands are looked up by letter in the command
// table (radio/commands.cpp), one file per command family.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual.h"

namespace vtr::radio {

enum class Kind { kPortable, kMobile };

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr size_t kBlockBytes = 124;      // the personality block (B payload digits 1-248)
constexpr size_t kAltNetworkChars = 28;  // six networks of 4 characters and the table marker
constexpr int kQuickdialEntries = 99;
constexpr size_t kDirectoryEntries = 20;
// The frames a radio keeps by default: more than the longest exchange a test looks at (a
// programming run with its lists), so that a bench left running does not grow.
constexpr size_t kFrameHistory = 256;

// What the radio holds. The personality image it reports to A is: bytes 0-1 the software
// version (4 characters), then the personality block (image bytes 2-125), then 6 characters:
// a mobile's serial number, "000000" on a portable.
struct RadioState {
    Kind kind = Kind::kPortable;
    std::string identity = "100";  // portable: the 3 characters before the serial number in R
    // Portable: 6 hex digits, "F" first when not set; mobile: 6 decimal characters.
    std::string serial;
    std::array<std::string, 3> texts;  // portable: "Standard", "Channels", "Network " (8 each)
    std::string software = "0112";     // 4 characters
    std::vector<uint8_t> block = std::vector<uint8_t>(kBlockBytes);
    bool unformatted = false;      // no personality: A answers 5 characters
    std::vector<uint8_t> network;  // the network download message last written by D (127 bytes)
    // The lists the programmers write and read back (radio/cmd-lists.cpp).
    std::string altNetworks = std::string(kAltNetworkChars, '0');  // as W or K wrote it
    std::string openChannels;  // the last S payload; empty before the first
    std::array<std::string, kQuickdialEntries> quickdial;      // entry texts, "*" as typed
    std::array<std::string, kDirectoryEntries> directoryText;  // 4 characters each
};

// A radio fresh from the workshop, with a small demonstration personality.
RadioState DefaultState(Kind kind);

// The state file: "key = value" lines, "#" comments; texts in double quotes.
std::string FormatState(const RadioState& state);
// Throws std::runtime_error("line N: reason") for a line that does not parse.
RadioState ParseState(const std::string& text);

std::optional<Kind> KindNamed(const std::string& name);  // "portable", "mobile"
const char* KindName(Kind kind);
// The checksum starting value a radio of the kind checks frames with.
int DefaultChecksumStart(Kind kind);

// Faults for tests and training. A command letter set may hold "*" for every command.
struct Faults {
    std::string silent;               // never answered
    std::map<char, char> status;      // answered with STX, this status character, ETX
    std::string split;                // the reply comes in two chunks, 50 ms apart
    std::map<char, size_t> garbage;   // answered with this many noise bytes (no ETX at the end)
    std::map<char, size_t> cut;       // the reply stops after this many bytes (a reply cut short)
    std::string alternate;            // of these, only the 1st, 3rd, 5th ... frame is answered
    std::string hangup;               // half the reply, then the line goes (a cable pulled out)
    double delay = 0;                 // seconds before every reply
    std::map<char, double> delayFor;  // seconds more before these replies (a late reply)
    // This many noise bytes (never STX or ETX) just before the genuine reply, in the same chunk.
    std::map<char, size_t> noiseBefore;
    // This many extra hex digits just before the genuine reply's ETX (a reply too long).
    std::map<char, size_t> tooLong;
    // B is answered "7" but stored with this payload digit (1-254) changed to the next hex digit
    // (0: stored as sent).
    size_t changeDigit = 0;

    static bool Has(const std::string& letters, char c);
    template <class V>
    static const V* Find(const std::map<char, V>& m, char c) {
        auto it = m.find(c);
        if (it == m.end()) it = m.find('*');
        return it == m.end() ? nullptr : &it->second;
    }
};

// One received frame: the letter and everything between it and ETX.
struct Frame {
    char letter = 0;
    std::string payload;
};

class Radio : public platform::SerialPeer {
  public:
    Radio(RadioState state, int checksumStart);
    explicit Radio(Kind kind) : Radio(DefaultState(kind), DefaultChecksumStart(kind)) {}

    RadioState& State() { return state_; }
    const RadioState& State() const { return state_; }
    Kind GetKind() const { return state_.kind; }
    int ChecksumStart() const { return checksumStart_; }
    Faults faults;
    // Called after a command changed the state (radiosim saves the state file).
    std::function<void(const RadioState&)> onChange;
    // The last `frameHistory` complete frames received, oldest first (0: none kept).
    std::deque<Frame> frames;
    size_t frameHistory = kFrameHistory;

    // The answer to one frame before faults: the reply bytes, or nothing (silence).
    std::optional<std::string> Answer(const Frame& frame);
    // For command handlers: splits a checked payload into its data and verifies the two
    // trailing checksum digits against the kind's starting value.
    bool ChecksumOk(const std::string& payload) const;
    void Changed() {
        if (onChange) onChange(state_);
    }
    // After a hang-up fault: the radio has sent its last bytes and its end of the line closes.
    bool HungUp() const { return hungUp_; }

    // SerialPeer: a fresh opening forgets a half-received frame.
    void OnOpen() override { partial_.reset(); }
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override;

  private:
    void Reply(const Frame& frame, platform::PeerLine& line);
    char NoiseByte();
    RadioState state_;
    int checksumStart_;
    std::optional<std::string> partial_;  // bytes after STX, before ETX
    uint32_t noiseSeed_ = 12345;
    unsigned alternateCount_ = 0;
    bool hungUp_ = false;
};

// Reply helpers for the command handlers.
std::string StatusReply(char status);  // STX status ETX
std::string Hex2(unsigned value);
std::string Hex4(unsigned value);
// The value of hex digits (0 for a non-digit).
unsigned HexValue(const std::string& digits);

}  // namespace vtr::radio
