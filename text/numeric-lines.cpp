#include "text/numeric-lines.h"

#include <cmath>
#include <cstdlib>

#include "platform/errors.h"
#include "text/text-items.h"

namespace vtr::frame {

std::string NumberLine(long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    return (value < 0 ? "-" : " ") + digits + " \r\n";
}

namespace {

// A decimal number as BASIC writes it: [sign] digits [. digits] [E|D [sign] digits]; no hex,
// no "inf" or "nan".
bool IsDecimalNumber(std::string& item) {
    size_t i = 0, digits = 0;
    auto run = [&] {
        size_t n = 0;
        while (i < item.size() && item[i] >= '0' && item[i] <= '9') ++i, ++n;
        return n;
    };
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    digits += run();
    if (i < item.size() && item[i] == '.') {
        ++i;
        digits += run();
    }
    if (digits == 0) return false;
    if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
        item[i] = 'E';
        ++i;
        if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
        if (run() == 0) return false;
    }
    return i == item.size();
}

bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t';
}
}  // namespace

bool NumberReader::AtEnd() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_]) && text_[pos_] != ',') ++pos_;
    return pos_ >= text_.size() || text_[pos_] == '\x1a';
}

double NumberReader::Next() {
    if (AtEnd()) throw RunError(kInputPastEnd, "input past end of file");
    size_t start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
    std::string item(text_.substr(start, pos_ - start));
    // One separator ends the item; a comma after blanks belongs to the same item end.
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == ',' || text_[pos_] == '\r' || text_[pos_] == '\n'))
        ++pos_;
    if (item.empty()) return 0;  // an empty item between two commas reads as 0
    if (!IsDecimalNumber(item)) throw RunError(kTypeMismatch, "not a number: " + item);
    double v = std::strtod(item.c_str(), nullptr);
    if (!std::isfinite(v)) throw RunError(kOverflow, "number too large: " + item);
    return v;
}

long NumberReader::NextInt(long lo, long hi) {
    double v = Next();
    if (v != std::floor(v)) throw RunError(kTypeMismatch, "not a whole number");
    if (v < lo || v > hi) throw RunError(kOverflow, "number out of range");
    return static_cast<long>(v);
}

std::string NumberReader::NextText() {
    // The line feed of the CR LF that ended the item before.
    if (pos_ > 0 && pos_ < text_.size() && text_[pos_] == '\n' && text_[pos_ - 1] == '\r') ++pos_;
    // Past the end only when nothing but blanks follows: an empty line is an empty item.
    size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
    if (p >= text_.size() || text_[p] == '\x1a')
        throw RunError(kInputPastEnd, "input past end of file");
    ItemReader items(text_.substr(pos_));
    std::string item = items.Next();
    pos_ += items.Position();
    return item;
}

}  // namespace vtr::frame
