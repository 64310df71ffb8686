#include "serialcheck/check-bits.h"

namespace vtr::serialcheck {

int CheckBits(int manufacturer, int model, long serial) {
    // b1..b8 manufacturer, b9..b12 model, b13..b30 serial, b31..b38 zero; most significant first.
    const unsigned long info = (static_cast<unsigned long>(manufacturer & 0xFF) << 22) |
                               (static_cast<unsigned long>(model & 0x0F) << 18) |
                               (static_cast<unsigned long>(serial) & 0x3FFFF);
    int c = 0;
    for (int k = 1; k <= 38; ++k) {
        int bit = k <= 30 ? static_cast<int>((info >> (30 - k)) & 1) : 0;
        c = 2 * c + bit;
        if (c > 255) c ^= 0xC1;
        c &= 0xFF;
    }
    c = (c + 196) & 0xFF;  // an addition with carries, not an XOR
    return c ^ 0x5D;
}

int ManufacturerCode(char versionFirst) {
    return (versionFirst == '3' || versionFirst == '4' || versionFirst == '6') ? 24 : 23;
}

long SerialDigits(std::string_view field) {
    long value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 99999999) break;  // far beyond the six characters the field holds
    }
    return value;
}

}  // namespace vtr::serialcheck
