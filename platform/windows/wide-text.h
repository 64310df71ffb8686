#pragma once
// Text between the programs (UTF-8) and the wide calls of the Windows API (UTF-16).
#include <string>
#include <string_view>

namespace vtr::platform::windows {

// Bytes that are not valid UTF-8 become U+FFFD.
std::wstring Widen(std::string_view text);
// A path for the wide file calls: Widen, with '/' turned into '\\' (ReplaceFileW, for one,
// does not take forward slashes under wine).
std::wstring WidePath(std::string_view path);
// Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);

// The system's message for an error code (GetLastError), without the trailing line break,
// followed by the code: "Access is denied. (5)".
std::string SystemMessage(unsigned long code);

}  // namespace vtr::platform::windows
