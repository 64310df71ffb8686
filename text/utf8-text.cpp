/*
 * Decodes and encodes single code points and builds two text scans on the decoder. Utf8Characters
 * and HasControlCharacter step through a text by the length DecodeUtf8At returns. Length 0 marks a
 * broken sequence, and both must stop there, since adding 0 would never advance.
 */
#include "text/utf8-text.h"

#include <cstdint>

namespace vtr::frame {

Utf8Decoded DecodeUtf8At(std::string_view text, size_t i) {
    if (i >= text.size()) return {};
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    // The sequence's length, the bits of the lead byte and the smallest code point it may carry.
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    // Checked before the loop, so that byte() never reads past the end of a sequence cut short.
    if (i + length > text.size()) return {};
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        // For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // C0 AF carries 0x2F, below the least of 0x80, and so is refused as overlong.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00FC gives C3 (0xC0 | 3) and then BC (0x80 | 0x3C).
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<size_t> Utf8Characters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const Utf8Decoded d = DecodeUtf8At(text, i);
        if (d.length == 0) return std::nullopt;
        i += d.length;
    }
    return count;
}

bool HasControlCharacter(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Utf8Decoded d = DecodeUtf8At(text, i);
        // A broken sequence ends the scan with false, so false means "no controls" only for valid
        // text.
        if (d.length == 0) return false;
        if (d.code < 0x20 || (d.code >= 0x7F && d.code <= 0x9F)) return true;
        i += d.length;
    }
    return false;
}

}  // namespace vtr::frame
