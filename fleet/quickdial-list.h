#pragma once
// The quickdial list of portprog: 99 numbers of up to 20 characters ("0"-"9" and "*"); an empty
// text is an empty entry. The last screen page has a 100th place that is never used.
#include <array>
#include <string>
#include <string_view>

namespace vtr::fleet {

constexpr int kQuickdialEntries = 99;
constexpr int kQuickdialLength = 20;

struct QuickdialList {
    std::array<std::string, kQuickdialEntries + 2> entries;  // 1..99, and the unused 100

    std::string& Entry(int n) { return entries.at(n); }
    const std::string& Entry(int n) const { return entries.at(n); }
    bool operator==(const QuickdialList&) const = default;
};

// The ".QDL" file: 99 lines, the entry number as three digits, a blank and the text (a line
// break inside a text, from a radio's reply, written as a blank: frame::LineText).
std::string FormatQuickdialFile(const QuickdialList& list);
// Each line is read as a text item; an item of 5 to 24 characters gives the entry its
// characters from the fifth on, any other item an empty entry. Error 62 for a short file.
QuickdialList ParseQuickdialFile(std::string_view text);

// After "V": the entry number as the byte 128 + n.
std::string QuickdialReadPayload(int n);
// The entry text from the reply to "V": the byte 128 + L at position 2, the text after it, a
// ";" standing for "*".
std::string QuickdialReplyText(std::string_view reply);
// After "U": the bytes 128 + n and 128 + L, the text right-aligned in 21 characters, every "*"
// sent as the byte 11.
std::string QuickdialWritePayload(int n, const std::string& text);

}  // namespace vtr::fleet
