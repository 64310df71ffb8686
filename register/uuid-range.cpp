#include "register/uuid-range.h"

#include <cstdint>

#include "text/utf8-text.h"

namespace vtr::reg {

std::optional<std::string> PrefixEnd(const std::string& prefix) {
    std::string s = prefix;
    while (!s.empty()) {
        // The last character: the one well-formed sequence that ends the text, if any.
        frame::Utf8Decoded last;
        for (size_t len = 1; len <= 4 && len <= s.size() && last.length == 0; ++len) {
            const frame::Utf8Decoded d = frame::DecodeUtf8At(s, s.size() - len);
            if (d.length == len) last = d;
        }
        if (last.length == 0) {
            // No UTF-8: raised as a byte (a byte 0xFF is dropped, as U+10FFFF is).
            const auto byte = static_cast<unsigned char>(s.back());
            s.pop_back();
            if (byte != 0xFF) return s + static_cast<char>(byte + 1);
            continue;
        }
        s.resize(s.size() - last.length);
        if (last.code == 0x10FFFF) continue;
        frame::AppendUtf8(s, last.code == 0xD7FF ? 0xE000 : last.code + 1);
        return s;
    }
    return std::nullopt;
}

}  // namespace vtr::reg
