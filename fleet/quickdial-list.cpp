#include "fleet/quickdial-list.h"

#include <algorithm>

#include "platform/errors.h"
#include "text/format.h"
#include "text/text-items.h"

namespace vtr::fleet {

namespace {

constexpr int kCountBase = 128;  // counts and entry numbers travel as the byte 128 + n
constexpr int kTextField = 21;
constexpr char kStarOnWire = 11;

char CountByte(int n) {
    return static_cast<char>(kCountBase + n);
}

}  // namespace

std::string FormatQuickdialFile(const QuickdialList& list) {
    std::string out;
    for (int n = 1; n <= kQuickdialEntries; ++n)
        out += frame::LineText(frame::ZeroPad(n, 3) + " " + list.Entry(n)) + "\r\n";
    return out;
}

QuickdialList ParseQuickdialFile(std::string_view text) {
    // One text item from each line.
    std::vector<std::string> items = frame::LineItems(text);
    // Checked before the loop indexes the items. Lines past the 99th are ignored.
    if (items.size() < kQuickdialEntries) throw RunError(kInputPastEnd, "input past end of file");
    QuickdialList list;
    for (int n = 1; n <= kQuickdialEntries; ++n) {
        const std::string& item = items[n - 1];
        // The first four characters are the number and its blank: "050 12" gives "12". The number
        // itself is not compared with n; the line's place decides the entry.
        if (item.size() >= 5 && item.size() <= 24) list.Entry(n) = item.substr(4);
    }
    return list;
}

std::string QuickdialReadPayload(int n) {
    return std::string(1, CountByte(n));
}

std::string QuickdialReplyText(std::string_view reply) {
    if (reply.size() < 2) return "";
    int length = static_cast<unsigned char>(reply[1]) - kCountBase;
    // The count comes from the radio, so it is bounded twice: 0x10 gives -112 and becomes 0, 0xFF
    // gives 127 and becomes 20, and the substr below takes no more than what arrived.
    length = std::clamp(length, 0, kQuickdialLength);
    std::string text(reply.substr(2, std::min<size_t>(length, reply.size() - 2)));
    std::replace(text.begin(), text.end(), ';', '*');
    return text;
}

std::string QuickdialWritePayload(int n, const std::string& text) {
    std::string t = text.substr(0, kQuickdialLength);
    int length = static_cast<int>(t.size());
    // One character replaces one, so the length taken above still holds. At most 20 characters
    // leave at least one blank in the field of 21.
    std::replace(t.begin(), t.end(), '*', kStarOnWire);
    return std::string(1, CountByte(n)) + CountByte(length) +
           std::string(kTextField - length, ' ') + t;
}

}  // namespace vtr::fleet
