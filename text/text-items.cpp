#include "text/text-items.h"

namespace vtr::frame {

bool ItemReader::AtLineEnd() const {
    if (pos_ >= s_.size()) return false;
    if (s_[pos_] == '\r') return true;
    return s_[pos_] == '\n' && (pos_ == 0 || s_[pos_ - 1] != '\r');
}

void ItemReader::SkipLineEnd() {
    if (s_[pos_] == '\r') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
}

void ItemReader::Take(std::string& item) {
    char c = s_[pos_++];
    if (c != '\n' && c != '\t') item += c;
}

std::string ItemReader::Next() {
    // The line feed after a CR belongs to the line end before; one standing alone ends a line.
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || (s_[pos_] == '\n' && !AtLineEnd())))
        ++pos_;
    std::string item;
    if (pos_ < s_.size() && s_[pos_] == '"') {
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '"') Take(item);
        if (pos_ < s_.size()) ++pos_;  // the closing quote
        // What follows up to the separator is dropped.
        while (pos_ < s_.size() && s_[pos_] != ',' && !AtLineEnd()) ++pos_;
    } else {
        while (pos_ < s_.size() && s_[pos_] != ',' && !AtLineEnd()) Take(item);
    }
    if (pos_ < s_.size()) {
        if (AtLineEnd()) {
            SkipLineEnd();
        } else {
            ++pos_;  // the comma
            // A comma at the end of a line also ends the line.
            if (AtLineEnd()) SkipLineEnd();
        }
    }
    return item;
}

std::vector<std::string> LineItems(std::string_view text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        items.push_back(ItemReader(text.substr(start, end - start)).Next());
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;  // CR, or CR LF
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return items;
}

std::string LineText(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t' || c == '\x1a') c = ' ';
    return line;
}

std::string QuotedLineText(std::string_view text) {
    std::string line = LineText(text);
    const size_t first = line.find_first_not_of(' ');
    const bool quoted =
        line.find(',') != std::string::npos || (first != std::string::npos && line[first] == '"');
    if (!quoted) return line;
    for (char& c : line)
        if (c == '"') c = '\'';
    return '"' + line + '"';
}

}  // namespace vtr::frame
