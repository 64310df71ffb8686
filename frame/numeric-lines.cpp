/*
 * Formats whole numbers as text lines and reads numbers back from such text. Each read moves the
 * shared position past one item, and the whole-number read adds its checks to the plain one.
 */
#include "frame/numeric-lines.h"

#include <cmath>
#include <cstdlib>

#include "platform/errors.h"

namespace vtr::frame {

std::string NumberLine(long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    return (value < 0 ? "-" : " ") + digits + " \r\n";
}

namespace {
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }
}  // namespace

// Stops at a comma, which Next must see to count an empty item.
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
    // Takes one mark only, so "5,,7" gives 5, 0, 7; the LF of a CR LF pair is left for AtEnd to
    // skip.
    if (pos_ < text_.size() && (text_[pos_] == ',' || text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    if (item.empty()) return 0;  // an empty item between two commas reads as 0
    char* end = nullptr;
    double v = std::strtod(item.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) throw RunError(kTypeMismatch, "not a number: " + item);
    return v;
}

long NumberReader::NextInt(long lo, long hi) {
    double v = Next();
    if (v != std::floor(v)) throw RunError(kTypeMismatch, "not a whole number");
    // Checked while still a double, since casting a value outside long is undefined.
    if (v < lo || v > hi) throw RunError(kOverflow, "number out of range");
    return static_cast<long>(v);
}

}  // namespace vtr::frame
