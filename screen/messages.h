#pragma once
// The message table: screen texts by number, built into each program and replaceable in order
// from the override file (pstring2.txt / mstring1.txt), with the twelve month names.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vtr::frame {

struct MessageText {
    int number;
    const char* text;
};

constexpr int kMessageSlots = 261;

class MessageTable {
  public:
    // Entries from `base`, then `changes` over them; numbers above `last` are dropped.
    MessageTable(const std::vector<MessageText>& base, const std::vector<MessageText>& changes,
                 int last);
    MessageTable() = default;

    const std::string& operator[](int n) const;
    void Set(int n, std::string text);
    int Last() const { return last_; }
    // The option letter at `position` (0 first) of message n, or 0 when it is shorter.
    char Letter(int n, size_t position = 0) const;

  private:
    std::array<std::string, kMessageSlots> texts_{};
    int last_ = 0;
};

using MonthNames = std::array<std::string, 12>;
const MonthNames& BuiltInMonthNames();

// Reads the override file's items: 12 month names, then messages 2, 3, ... with dots made
// blanks, as long as the file holds items (the end is tested after each item's line end, so
// a file of only the month names changes no message). A file of fewer than 12 items changes
// nothing: the month names cannot all be read.
void ApplyOverride(std::string_view contents, MonthNames& months, MessageTable& messages);

// The items of an override file as the reader takes them, for the tests.
std::vector<std::string> OverrideItems(std::string_view contents);

}  // namespace vtr::frame
