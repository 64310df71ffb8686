#include "register/json-line.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "frame/format.h"
#include "register/uuid.h"

namespace vtr::reg {

namespace {

// The string fields of a record by their key, in the order the line gives them.
struct StringField {
    const char* key;
    std::string Record::*member;
};
constexpr StringField kStringsBefore[] = {
    {"uuid", &Record::uuid},
    {"bench", &Record::bench},
    {"program", &Record::program},
    {"version", &Record::version},
    {"port", &Record::port},
    {"device", &Record::device},
    {"operation", &Record::operation},
    {"serial", &Record::serial},
    {"radio_version", &Record::radioVersion},
};
constexpr StringField kStringsAfter[] = {
    {"network_name", &Record::networkName},
    {"fleet_file", &Record::fleetFile},
    {"fleet_sha256", &Record::fleetSha256},
    {"network_file", &Record::networkFile},
    {"network_sha256", &Record::networkSha256},
    {"payloads", &Record::payloads},
    {"backup", &Record::backup},
    {"verify", &Record::verify},
    {"result", &Record::result},
    {"shown", &Record::shown},
    {"read_network_name", &Record::readNetworkName},
};

void PutString(std::string& out, const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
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
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void PutOptional(std::string& out, const std::optional<int>& v) {
    out += v ? std::to_string(*v) : "null";
}

// A reader of one line, by hand: the line is small and its form fixed, and a line that is not
// exactly that form is refused rather than half read.
class Reader {
  public:
    explicit Reader(const std::string& text) : s_(text) {}

    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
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
        if (s_.compare(i_, 4, "null") != 0) return false;
        i_ += 4;
        return true;
    }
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
                    Utf8(out, code);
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
        if (i_ == digits || i_ - digits > 18) return std::nullopt;
        return std::strtoll(s_.c_str() + start, nullptr, 10);
    }

  private:
    std::optional<uint32_t> Hex4() {
        if (i_ + 4 > s_.size()) return std::nullopt;
        const long v = frame::HexValue(s_.substr(i_, 4));
        if (v < 0) return std::nullopt;
        i_ += 4;
        return static_cast<uint32_t>(v);
    }
    static void Utf8(std::string& out, uint32_t code) {
        if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
        } else {
            if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            }
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (code & 0x3F));
    }

    const std::string& s_;
    size_t i_ = 0;
};

std::optional<int> SmallInt(std::optional<int64_t> v) {
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

std::string ToJsonLine(const Record& r) {
    std::string out = "{";
    for (const auto& f : kStringsBefore) {
        PutKey(out, f.key);
        PutString(out, r.*f.member);
        if (f.member == &Record::uuid) {
            PutKey(out, "time_ms");
            out += std::to_string(r.timeMs);
        }
    }
    PutKey(out, "prefix");
    PutOptional(out, r.prefix);
    PutKey(out, "ident");
    PutOptional(out, r.ident);
    for (const auto& f : kStringsAfter) {
        PutKey(out, f.key);
        PutString(out, r.*f.member);
    }
    PutKey(out, "read_prefix");
    PutOptional(out, r.readPrefix);
    PutKey(out, "read_ident");
    PutOptional(out, r.readIdent);
    PutKey(out, "b_sent");
    out += r.bSent ? "1" : "0";
    out += '}';
    return out;
}

std::optional<Record> FromJsonLine(const std::string& line) {
    Reader in(line);
    Record r;
    if (!in.Take('{')) return std::nullopt;
    bool first = true;
    while (!in.Take('}')) {
        if (!first && !in.Take(',')) return std::nullopt;
        first = false;
        auto key = in.String();
        if (!key || !in.Take(':')) return std::nullopt;
        std::string* field = nullptr;
        for (const auto& f : kStringsBefore)
            if (*key == f.key) field = &(r.*f.member);
        for (const auto& f : kStringsAfter)
            if (*key == f.key) field = &(r.*f.member);
        if (field) {
            auto v = in.String();
            if (!v) return std::nullopt;
            *field = std::move(*v);
        } else if (*key == "time_ms") {
            auto v = in.Integer();
            if (!v) return std::nullopt;
            r.timeMs = *v;
        } else if (std::optional<int>* number = *key == "prefix"        ? &r.prefix
                                                : *key == "ident"       ? &r.ident
                                                : *key == "read_prefix" ? &r.readPrefix
                                                : *key == "read_ident"  ? &r.readIdent
                                                                        : nullptr) {
            std::optional<int> v;
            if (!in.Null()) {
                v = SmallInt(in.Integer());
                if (!v) return std::nullopt;
            }
            *number = v;
        } else if (*key == "b_sent") {
            auto v = in.Integer();
            if (!v || (*v != 0 && *v != 1)) return std::nullopt;
            r.bSent = *v == 1;
        } else if (in.PeekString()) {  // a key of a later program: passed over
            if (!in.String()) return std::nullopt;
        } else if (!in.Null() && !in.Integer()) {
            return std::nullopt;
        }
    }
    if (!in.AtEnd() || !IsUuid(r.uuid)) return std::nullopt;
    return r;
}

}  // namespace vtr::reg
