/*
 * Upper-cases ASCII letters and cuts blanks without asking the locale.
 */
#include "text/text-case.h"

namespace vtr::frame {

int UpperLetter(int c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(UpperLetter(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    // For "  x  " first and last are both 2, so 2 + 1 - 2 keeps one character.
    return std::string(text.substr(first, text.find_last_not_of(blanks) + 1 - first));
}

}  // namespace vtr::frame
