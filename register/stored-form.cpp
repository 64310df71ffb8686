#include "register/stored-form.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/cp437.h"
#include "register/record-columns.h"
#include "text/hex-digits.h"

namespace vtr::reg {

namespace {

constexpr char32_t kNulMark = 0x2400;

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string HexOfBytes(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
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
            PutUtf8(out, kNulMark);
        else if (c < 0x80)
            out += ch;
        else
            PutUtf8(out, platform::Cp437ToUnicode(c));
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
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= utf8.size()) {
                ok = false;
                break;
            }
            const auto n = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (code == kNulMark) {
            out += '\0';
        } else if (const std::optional<uint8_t> b = platform::UnicodeToCp437(code);
                   b && *b >= 0x80) {
            out += static_cast<char>(*b);
        } else {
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
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            if (column.stored == StoredAs::kCp437) value = cp437(value);
            if (column.stored == StoredAs::kHex) value = bytes(value);
        }
    });
    return r;
}

}  // namespace

Record ToStored(Record r) {
    return Recoded(std::move(r), StoredText, HexOfBytes);
}

Record FromStored(Record r) {
    return Recoded(std::move(r), ShownText, BytesOfHex);
}

}  // namespace vtr::reg
