#pragma once
// The file names Windows keeps for its devices: CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9, in
// any letter case and with any extension ("nul.txt", "Com1.cfg"), and with spaces before the
// extension or at the end ("CON .TXT"). A file of such a name cannot be made in any directory:
// opening it opens the device. Plain text, so it holds on every system; kept in this header
// alone so that its test builds and runs with the tests of any system.
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace vtr::platform::windows {

namespace reserved_detail {

inline char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

}  // namespace reserved_detail

inline bool IsReservedName(std::string_view name) {
    using reserved_detail::SameLetters;
    // The device is named by what stands before the first dot (or a colon, "CON:"), less the
    // spaces at its end.
    std::string_view base = name.substr(0, name.find_first_of(".:"));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"})
        if (SameLetters(base, device)) return true;
    if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
    return SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT");
}

// Error 52 for a reserved name; nothing otherwise.
inline void CheckNotReservedName(const std::string& name) {
    if (IsReservedName(name)) throw RunError(kBadFileName, name + ": a name Windows reserves");
}

}  // namespace vtr::platform::windows
