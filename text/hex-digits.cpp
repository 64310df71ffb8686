#include "text/hex-digits.h"

namespace vtr::frame {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

long ReadHex(std::string_view text, BadHexDigit bad) {
    long value = 0;
    for (char c : text) {
        int d = HexDigitValue(c);
        if (d < 0) {
            if (bad == BadHexDigit::kRefusesText) return -1;
            if (bad == BadHexDigit::kEndsNumber) break;
            d = 0;
        }
        value = value * 16 + d;
    }
    return value;
}

}  // namespace vtr::frame
