/*
 * Writes a record as one line of JSON and reads such a line back. Both directions walk the same
 * column table, and the type of each column's member selects the form of its value, so names and
 * forms cannot drift apart. Strings are treated as bytes: what PutString escapes, Reader::String
 * restores byte for byte. Reading yields a complete record or nothing, and the caller never sees a
 * half-filled one.
 */
#include "register/json-line.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "register/record-columns.h"
#include "register/uuid.h"
#include "text/format.h"
#include "text/utf8-text.h"

namespace vtr::reg {

namespace {

void PutString(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Plain char may be signed; a byte such as 0xE9 would then be negative, fail the range
        // test and give a wrong index into kHex.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void PutKey(std::string& out, const char* key) {
    // A length above 1 means something follows the opening brace, so a comma is due. The key is
    // not escaped, so column names must need no escaping.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

// Null keeps "no value" apart from a real 0.
void PutOptional(std::string& out, const std::optional<int>& v) {
    out += v ? std::to_string(*v) : "null";
}

// A reader of one line, by hand: the line is small and its form fixed, and a line that is not
// exactly that form is refused rather than half read.
class Reader {
  public:
    explicit Reader(const std::string& text) : s_(text) {}

    // A line feed is not skipped, so the caller must pass the line without it; a carriage return
    // left at the end does no harm.
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // On a mismatch only spaces are consumed, so the caller can go on to try another token.
    bool Take(char c) {
        Space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Space();
        return i_ == s_.size();
    }
    bool PeekString() {
        Space();
        return i_ < s_.size() && s_[i_] == '"';
    }
    bool Null() {
        Space();
        // The position never passes the end of the text, so compare cannot throw, and a shorter
        // remainder simply does not match.
        if (s_.compare(i_, 4, "null") != 0) return false;
        i_ += 4;
        return true;
    }
    // Returns the decoded text only once the closing quote is reached; a raw control character, an
    // unlisted escape or a line cut short gives nothing.
    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            switch (s_[i_++]) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto cp = Hex4();
                    if (!cp) return std::nullopt;
                    if (*cp <= 0xFF) {
                        out += static_cast<char>(*cp);
                        break;
                    }
                    uint32_t code = *cp;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (s_.compare(i_, 2, "\\u") != 0) return std::nullopt;
                        i_ += 2;
                        auto low = Hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return std::nullopt;
                    }
                    frame::AppendUtf8(out, code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<int64_t> Integer() {
        Space();
        size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        size_t digits = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        // Eighteen digits always fit in 64 bits, so strtoll cannot overflow. A lone minus sign is
        // refused here too; in "1.5" the 1 is read and the point then fails as a separator.
        if (i_ == digits || i_ - digits > 18) return std::nullopt;
        return std::strtoll(s_.c_str() + start, nullptr, 10);
    }

  private:
    std::optional<uint32_t> Hex4() {
        // Checked first because substr near the end would quietly return fewer than four
        // characters.
        if (i_ + 4 > s_.size()) return std::nullopt;
        const long v = frame::HexValue(s_.substr(i_, 4));
        if (v < 0) return std::nullopt;
        i_ += 4;
        return static_cast<uint32_t>(v);
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& s_;
    size_t i_ = 0;
};

// A failed read passes through as empty, and a number outside int is refused rather than cut down.
std::optional<int> SmallInt(std::optional<int64_t> v) {
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// Reads the value of `column` into the record; false when it is not of the column's form: a
// string, a whole number, a number or null, 0 or 1.
bool ReadValue(Reader& in, Record& r, const RecordColumn& column) {
    return std::visit(
        [&](auto member) {
            auto& value = r.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                std::optional<std::string> v = in.String();
                if (v) value = std::move(*v);
                return v.has_value();
            } else if constexpr (std::is_same_v<T, int64_t>) {
                std::optional<int64_t> v = in.Integer();
                if (v) value = *v;
                return v.has_value();
            } else if constexpr (std::is_same_v<T, bool>) {
                std::optional<int64_t> v = in.Integer();
                if (!v || (*v != 0 && *v != 1)) return false;
                value = *v == 1;
                return true;
            } else {
                // Cleared first so that null leaves it empty and still counts as read, while an
                // empty result after Integer means failure.
                value.reset();
                if (in.Null()) return true;
                value = SmallInt(in.Integer());
                return value.has_value();
            }
        },
        column.member);
}

}  // namespace

std::string ToJsonLine(const Record& r) {
    std::string out = "{";
    // The order holds indexes into kRecordColumns. Each listed column is written even when empty,
    // so an absent number appears as null.
    for (size_t i : kLineOrder) {
        const RecordColumn& column = kRecordColumns[i];
        PutKey(out, column.name);
        std::visit(
            [&](auto member) {
                const auto& value = r.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    PutString(out, value);
                else if constexpr (std::is_same_v<T, int64_t>)
                    out += std::to_string(value);
                else if constexpr (std::is_same_v<T, bool>)
                    out += value ? "1" : "0";
                else
                    PutOptional(out, value);
            },
            column.member);
    }
    out += '}';
    return out;
}

// Keys may come in any order; a column not named keeps the Record's default, and a repeated key
// overwrites the earlier value.
std::optional<Record> FromJsonLine(const std::string& line) {
    Reader in(line);
    Record r;
    if (!in.Take('{')) return std::nullopt;
    bool first = true;
    while (!in.Take('}')) {
        // After a comma another key must follow, so a trailing comma before the brace is refused.
        if (!first && !in.Take(',')) return std::nullopt;
        first = false;
        auto key = in.String();
        if (!key || !in.Take(':')) return std::nullopt;
        const RecordColumn* column = nullptr;
        for (size_t i : kLineOrder)
            if (*key == kRecordColumns[i].name) column = &kRecordColumns[i];
        if (column) {
            if (!ReadValue(in, r, *column)) return std::nullopt;
        } else if (in.PeekString()) {  // a key of a later program: passed over
            if (!in.String()) return std::nullopt;
        } else if (!in.Null() && !in.Integer()) {
            // Even under an unknown key, an array, an object, true or false refuses the whole
            // line, because the reader cannot step over them.
            return std::nullopt;
        }
    }
    // Text after the closing brace refuses the line, and so does a missing or malformed UUID, the
    // one column whose content is checked here.
    if (!in.AtEnd() || !IsUuid(r.uuid)) return std::nullopt;
    return r;
}

}  // namespace vtr::reg
