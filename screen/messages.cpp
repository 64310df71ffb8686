/*
 * Holds the numbered screen texts and lays an override file over them. ApplyOverride splits the
 * file with OverrideItems, fills the month names from the first items and hands the following ones
 * to Set. Letter reads through operator[], so a number out of range gives it an empty text and the
 * answer 0.
 */
#include "screen/messages.h"

#include "text/text-items.h"

namespace vtr::frame {

MessageTable::MessageTable(const std::vector<MessageText>& base,
                           const std::vector<MessageText>& changes, int last)
    : last_(last) {
    // The changes are laid down second, so a number found in both tables ends with the changed
    // text.
    for (const auto* table : {&base, &changes})
        for (const auto& m : *table)
            if (m.number >= 0 && m.number <= last) texts_[m.number] = m.text;
}

const std::string& MessageTable::operator[](int n) const {
    // Static, because the reference returned for a number out of range must outlive the call.
    static const std::string empty;
    if (n < 0 || n >= kMessageSlots) return empty;
    return texts_[n];
}

void MessageTable::Set(int n, std::string text) {
    if (n >= 0 && n < kMessageSlots) texts_[n] = std::move(text);
}

char MessageTable::Letter(int n, size_t position) const {
    const std::string& t = (*this)[n];
    return position < t.size() ? t[position] : 0;
}

const MonthNames& BuiltInMonthNames() {
    static const MonthNames names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

std::vector<std::string> OverrideItems(std::string_view contents) {
    // A DOS end-of-file mark ends the text; the reader takes CR LF and a lone LF as line ends.
    ItemReader reader(contents.substr(0, contents.find('\x1a')));
    std::vector<std::string> items;
    while (!reader.AtEnd()) items.push_back(reader.Next());
    return items;
}

void ApplyOverride(std::string_view contents, MonthNames& months, MessageTable& messages) {
    std::vector<std::string> items = OverrideItems(contents);
    if (items.size() < months.size()) return;
    for (size_t i = 0; i < months.size(); ++i) months[i] = items[i];
    // Item 12, the first after the months, becomes message 2: a file of 14 items sets messages 2
    // and 3.
    int n = 2;
    for (size_t i = months.size(); i < items.size() && n <= messages.Last(); ++i, ++n) {
        std::string text = items[i];
        for (char& c : text)
            if (c == '.') c = ' ';
        messages.Set(n, text);
    }
}

}  // namespace vtr::frame
