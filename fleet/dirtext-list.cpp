#include "fleet/dirtext-list.h"

#include "platform/errors.h"
#include "text/format.h"
#include "text/text-items.h"

namespace vtr::fleet {

namespace {
constexpr char kBlockMark = static_cast<char>(180);
constexpr char kFill = static_cast<char>(255);
constexpr int kFillBytes = 47;
}  // namespace

DirectoryText DirectoryText::New() {
    DirectoryText t;
    for (int n = 1; n <= kDirectoryEntries; ++n) t.Entry(n) = "DR" + frame::ZeroPad(n, 2);
    return t;
}

std::string RightAlign4(std::string_view text) {
    if (text.size() >= 4) return std::string(text.substr(text.size() - 4));
    return std::string(4 - text.size(), ' ') + std::string(text);
}

std::string FormatDirectoryFile(const DirectoryText& text) {
    std::string out;
    for (int n = 1; n <= kDirectoryEntries; ++n) out += text.Entry(n) + "\r\n";
    return out;
}

DirectoryText ParseDirectoryFile(std::string_view text) {
    // One text item from each line.
    std::vector<std::string> items = frame::LineItems(text);
    // Checked before the items are indexed; lines after the twentieth are ignored.
    if (items.size() < kDirectoryEntries) throw RunError(kInputPastEnd, "input past end of file");
    DirectoryText t;
    for (int n = 1; n <= kDirectoryEntries; ++n) t.Entry(n) = RightAlign4(items[n - 1]);
    return t;
}

std::string DirectoryTextPayload(const DirectoryText& text) {
    std::string out(1, kBlockMark);
    // 1 + 20 * 4 + 47 = 128 bytes; aligning again keeps that sum when an entry has another length.
    for (int n = 1; n <= kDirectoryEntries; ++n) out += RightAlign4(text.Entry(n));
    return out + std::string(kFillBytes, kFill);
}

}  // namespace vtr::fleet
