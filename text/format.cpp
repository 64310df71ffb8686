#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/hex-digits.h"

namespace vtr::frame {

namespace {
std::string Fit(const std::string& digits, int width, char pad) {
    if (static_cast<int>(digits.size()) >= width) return digits.substr(digits.size() - width);
    return std::string(width - digits.size(), pad) + digits;
}
}  // namespace

std::string NumText(long value) {
    return std::to_string(value < 0 ? -value : value);
}

std::string ZeroPad(long value, int width) {
    return Fit(NumText(value), width, '0');
}

std::string SpacePad(long value, int width) {
    return Fit(NumText(value), width, ' ');
}

std::string SingleText(double value) {
    // Single precision shows at most 7 significant digits, without trailing zeros.
    float f = static_cast<float>(value);
    // Room for the widest fixed form: 39 digits of the largest float, or the point and the
    // 52 places that 7 digits of the smallest need.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
    std::string s = buf;
    if (s.find('e') != std::string::npos) {
        // No exponent: the fixed form, with the places that 7 significant digits need.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(f))));
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 6 - exponent), static_cast<double>(f));
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    if (s == "-0") s = "0";
    // BASIC leaves out the zero before the point: .5, -.25
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

std::string ZeroPadSingle(double value, int width) {
    std::string t = SingleText(value);
    if (!t.empty() && t[0] == '-') t.erase(0, 1);
    return Fit(t, width, '0');
}

bool AllDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

void BlankToF(std::string& text) {
    for (char& c : text)
        if (c == ' ' || c == '.') c = 'F';
}

void FToBlank(std::string& text) {
    for (char& c : text)
        if (c == 'F') c = ' ';
}

void BitsToMarks(std::string& bits, char yes, char no) {
    for (char& c : bits) c = (c == '1') ? yes : no;
}

std::string Hex2(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
    return buf;
}

std::string Hex4(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFF);
    return buf;
}

long HexValue(const std::string& text) {
    if (text.empty() || text.size() > 8) return -1;
    return ReadHex(text, BadHexDigit::kRefusesText);
}

}  // namespace vtr::frame
