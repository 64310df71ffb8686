/*
 * Converts records between the programs' byte strings and the form a store keeps. ToStored and
 * FromStored both go through Recoded, which walks the columns and picks a converter by each
 * column's StoredAs mark; texts and raw bytes have one pair of converters each. Nothing here
 * throws on malformed stored text: it comes back unchanged or with '?' in it.
 */
#include "register/stored-form.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/cp437.h"
#include "register/record-columns.h"
#include "text/hex-digits.h"
#include "text/utf8-text.h"

namespace vtr::reg {

namespace {

constexpr char32_t kNulMark = 0x2400;

}  // namespace

std::string HexOfBytes(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        // Through unsigned char, since a negative char would index outside kHex; byte 0xE9 gives
        // 14 and 9, so "e9".
        const auto c = static_cast<unsigned char>(ch);
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string BytesOfHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return hex;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = frame::HexDigitValue(hex[i]), lo = frame::HexDigitValue(hex[i + 1]);
        // All or nothing: one bad digit returns the whole input, so "4a6g" stays "4a6g" rather
        // than becoming "J" and a remainder.
        if (hi < 0 || lo < 0) return hex;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string StoredText(const std::string& cp437) {
    std::string out;
    for (const char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            frame::AppendUtf8(out, kNulMark);
        else if (c < 0x80)
            out += ch;
        else
            frame::AppendUtf8(out, platform::Cp437ToUnicode(c));
    }
    return out;
}

std::string ShownText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += utf8[i++];
            continue;
        }
        const frame::Utf8Decoded d = frame::DecodeUtf8At(utf8, i);
        if (d.length == 0) {
            // Only one byte is skipped, so decoding resumes at the next possible character.
            out += '?';
            ++i;
            continue;
        }
        i += d.length;
        const char32_t code = d.code;
        if (code == kNulMark) {
            out += '\0';
        } else if (const std::optional<uint8_t> b = platform::UnicodeToCp437(code);
                   b && *b >= 0x80) {
            out += static_cast<char>(*b);
        } else {
            // Also taken for a match below 0x80, as StoredText writes those bytes as themselves.
            out += '?';
        }
    }
    return out;
}

namespace {

// Each text of the record through `cp437` or `bytes`, by how the store keeps its column.
template <class Cp437, class Bytes>
Record Recoded(Record r, Cp437 cp437, Bytes bytes) {
    ForEachColumn(r, [&](const RecordColumn& column, auto& value) {
        // Columns of other types must not instantiate the converters, which take only strings.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            if (column.stored == StoredAs::kCp437) value = cp437(value);
            if (column.stored == StoredAs::kHex) value = bytes(value);
        }
    });
    return r;
}

}  // namespace

// Apply once only: a second pass would turn hex "4a" into "3461".
Record ToStored(Record r) {
    return Recoded(std::move(r), StoredText, HexOfBytes);
}

Record FromStored(Record r) {
    return Recoded(std::move(r), ShownText, BytesOfHex);
}

}  // namespace vtr::reg
