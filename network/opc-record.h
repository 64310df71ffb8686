#pragma once
// The open channel record of portprog: 29 single-precision numbers. 1 is the I.F (MHz, negative
// when the local oscillator is below the receive frequency), 2 the VCO steps (kHz); for each
// open channel c = 1..9 number 3c is its receive frequency, 3c + 1 its transmit frequency
// (MHz, 0 for a channel not in use) and 3c + 2 the code of its display character.
#include <array>
#include <string>
#include <string_view>

namespace vtr::network {

constexpr int kOpcNumbers = 29;
constexpr int kOpenChannels = 9;

enum class OpcKind { kIf, kSteps, kReceive, kTransmit, kDisplay };

struct OpenChannelRecord {
    std::array<float, kOpcNumbers + 1> numbers{};  // 1..29

    float& At(int n) { return numbers.at(n); }
    float At(int n) const { return numbers.at(n); }
    bool operator==(const OpenChannelRecord&) const = default;

    // Every number 0 but the display characters "1" to "9".
    static OpenChannelRecord New();
};

OpcKind KindOf(int n);
inline int ChannelOf(int n) {
    return (n + 1) / 3;
}

// Where the opening bracket of number n stands (the value starts one column to the right).
struct OpcPlace {
    int column;
    int row;
};
const std::array<OpcPlace, kOpcNumbers + 1>& OpcPlaces();

// The number as the screen shows it: the display character itself, every other number in the
// picture "###.####" (" 45.0500", "-45.0500").
std::string OpcDisplayText(const OpenChannelRecord& record, int n);
std::string PictureText(float value);

// A typed number read as BASIC's VAL does: the leading decimal number of the text, 0 if none.
float ReadDecimal(std::string_view text);
// Whether a typed value (not kept with Enter) is taken for number n: the I.F must be 45.05
// either way, the steps 6.25 or 12.5, a frequency 0 or 100 to 600 MHz.
bool OpcAccepts(int n, float value);

// The synthesizer word of a frequency: the number of 12.5 kHz steps, halves to even. Error 6
// when it does not fit 16 bits.
long FrequencyWord(float mhz);
// What follows "S" in the programming message: the step flag, nine receive/transmit word
// pairs and nine display codes, 92 characters.
std::string OpenChannelPayload(const OpenChannelRecord& record);

// The ".OPC" file: 29 lines, a sign position, the shortest decimal form of up to seven
// significant digits, a blank and CR LF (" 45.05 \r\n"). Reading: error 62 for a short file,
// 13 for an item that is not a number, 6 for one beyond single precision, 5 for a display code
// that is not a character code.
std::string FormatOpcFile(const OpenChannelRecord& record);
OpenChannelRecord ParseOpcFile(std::string_view text);

}  // namespace vtr::network
