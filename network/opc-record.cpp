/*
 * Defines how the numbers of an open channel record are classified, placed, shown, checked,
 * encoded and stored. The kind of a number follows from its index alone, and the display, range
 * check and file reader all branch on it. Typed text passes through ReadDecimal and then
 * OpcAccepts before it reaches a record, while file text is checked only for number size and
 * display codes. The payload builder turns the finished record into hexadecimal words.
 */
#include "network/opc-record.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "text/format.h"
#include "text/numeric-lines.h"

namespace vtr::network {

namespace {

// A float on purpose: typed 45.05 is narrowed to float before the exact comparison and would not
// equal a double 45.05.
constexpr float kIntermediateFrequency = 45.05f;
constexpr float kStepMHz = 0.0125f;  // the synthesizer counts 12.5 kHz steps whatever the raster

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The negated test also refuses NaN. Inside the bounds rounding can only give 0-255.
int DisplayCode(float value) {
    if (!(value > -0.5f && value < 255.5f)) throw RunError(kIllegalFunctionCall, "character code");
    return static_cast<int>(std::lround(value));
}

}  // namespace

OpenChannelRecord OpenChannelRecord::New() {
    OpenChannelRecord r;
    for (int c = 1; c <= kOpenChannels; ++c) r.At(3 * c + 2) = static_cast<float>('0' + c);
    return r;
}

// Numbers 1 and 2 are tested first because the remainder would make them a transmit frequency and
// a display code. Number 7 leaves 1, so it is the transmit frequency of channel 2.
OpcKind KindOf(int n) {
    if (n == 1) return OpcKind::kIf;
    if (n == 2) return OpcKind::kSteps;
    switch (n % 3) {
        case 0:
            return OpcKind::kReceive;
        case 1:
            return OpcKind::kTransmit;
        default:
            return OpcKind::kDisplay;
    }
}

// Entry 0 is filler. Channel c stands on row 7 + c, the row on which the option prints its label,
// so the two must move together.
const std::array<OpcPlace, kOpcNumbers + 1>& OpcPlaces() {
    // column, row of the opening bracket
    static const std::array<OpcPlace, kOpcNumbers + 1> places = {{
        {0, 0},   {23, 5},  {48, 5},  {23, 8},  {40, 8},  {55, 8},  {23, 9},  {40, 9},
        {55, 9},  {23, 10}, {40, 10}, {55, 10}, {23, 11}, {40, 11}, {55, 11}, {23, 12},
        {40, 12}, {55, 12}, {23, 13}, {40, 13}, {55, 13}, {23, 14}, {40, 14}, {55, 14},
        {23, 15}, {40, 15}, {55, 15}, {23, 16}, {40, 16}, {55, 16},
    }};
    return places;
}

std::string PictureText(float value) {
    if (value == 0) value = 0;  // no "-0.0000"
    // The largest float takes 45 characters here with its sign, so the buffer cannot overflow.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8.4f", static_cast<double>(value));
    std::string s = buf;
    // A number too wide for the picture is printed whole after a "%".
    if (s.size() > 8) s = "%" + s;
    return s;
}

std::string OpcDisplayText(const OpenChannelRecord& record, int n) {
    if (KindOf(n) == OpcKind::kDisplay)
        return std::string(1, static_cast<char>(DisplayCode(record.At(n))));
    return PictureText(record.At(n));
}

float ReadDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        // An exponent counts only if a digit follows, so "12.5E" reads as 12.5.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the scanned part reaches strtod, which would otherwise also take forms such as "0x1A"
    // or "inf".
    std::string number(text.substr(start, i - start));
    return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

bool OpcAccepts(int n, float value) {
    switch (KindOf(n)) {
        case OpcKind::kIf:
            return std::fabs(value) == kIntermediateFrequency;
        case OpcKind::kSteps:
            return value == 6.25f || value == 12.5f;
        case OpcKind::kDisplay:
            return true;
        default:
            return value == 0 || (value >= 100 && value <= 600);
    }
}

// For example, 450 MHz is 36000 steps, sent as 8CA0.
long FrequencyWord(float mhz) {
    float steps = mhz / kStepMHz;
    if (!(steps > -0.5f && steps < 65535.5f)) throw RunError(kOverflow, "frequency word");
    return std::lrint(steps);  // to nearest, halves to even
}

std::string OpenChannelPayload(const OpenChannelRecord& r) {
    // Any step value other than 12.5 gives "01", the 0 of a new record included.
    std::string out = r.At(2) == 12.5f ? "00" : "01";
    for (int c = 1; c <= kOpenChannels; ++c) {
        float rx = r.At(3 * c);
        float tx = r.At(3 * c + 1);
        // The I.F is added with its sign: 450 MHz gives 495.05 (9AB4) with 45.05 and 404.95 (7E8C)
        // with -45.05. The transmit word has no such offset.
        out += rx > 0 ? frame::Hex4(FrequencyWord(rx + r.At(1))) : "0000";
        out += tx > 0 ? frame::Hex4(FrequencyWord(tx)) : "0000";
    }
    for (int c = 1; c <= kOpenChannels; ++c) out += frame::Hex2(DisplayCode(r.At(3 * c + 2)));
    return out;
}

std::string FormatOpcFile(const OpenChannelRecord& record) {
    std::string out;
    for (int n = 1; n <= kOpcNumbers; ++n) {
        float v = record.At(n);
        // The sign is written separately, so the digits come from the absolute value.
        out += (v < 0 ? "-" : " ") + frame::SingleText(std::fabs(v)) + " \r\n";
    }
    return out;
}

OpenChannelRecord ParseOpcFile(std::string_view text) {
    OpenChannelRecord r;
    frame::NumberReader in(text);
    for (int n = 1; n <= kOpcNumbers; ++n) {
        double v = in.Next();
        // Checked while still a double, since converting a value outside the float range is
        // undefined.
        if (std::fabs(v) > FLT_MAX) throw RunError(kOverflow, "number beyond single precision");
        r.At(n) = static_cast<float>(v);
        // Rounded on reading, so a bad code stops the load instead of the later drawing.
        if (KindOf(n) == OpcKind::kDisplay) r.At(n) = static_cast<float>(DisplayCode(r.At(n)));
    }
    return r;
}

}  // namespace vtr::network
