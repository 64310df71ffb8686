#include "register/uuid-range.h"

#include <cstdint>

namespace vtr::reg {

namespace {

// The UTF-8 of code point `cp`.
std::string Utf8(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The code point of the well-formed sequence of `n` bytes at `s`, or nothing.
std::optional<uint32_t> Decode(const unsigned char* s, size_t n) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (n < 1 || n > 4) return std::nullopt;
    const unsigned char lead = s[0];
    const size_t want = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
    if (want != n) return std::nullopt;
    uint32_t cp = lead & kLeadMask[n];
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

}  // namespace

std::optional<std::string> PrefixEnd(const std::string& prefix) {
    std::string s = prefix;
    while (!s.empty()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
        // The last character: the longest well-formed sequence that ends the text.
        size_t n = 0;
        std::optional<uint32_t> cp;
        for (size_t len = 1; len <= 4 && len <= s.size() && !cp; ++len)
            if ((cp = Decode(bytes + s.size() - len, len))) n = len;
        if (!cp) {
            // No UTF-8: raised as a byte (a byte 0xFF is dropped, as U+10FFFF is).
            const unsigned char last = bytes[s.size() - 1];
            s.pop_back();
            if (last != 0xFF) return s + static_cast<char>(last + 1);
            continue;
        }
        s.resize(s.size() - n);
        if (*cp == 0x10FFFF) continue;
        return s + Utf8(*cp == 0xD7FF ? 0xE000 : *cp + 1);
    }
    return std::nullopt;
}

}  // namespace vtr::reg
