#pragma once
// UTF-8 as the text files a person writes by hand (site.cfg) are read: whether bytes are valid
// UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), how many characters they
// hold, and whether one of them is a control character (C0, DEL or C1: U+0080-U+009F, which a
// terminal may take as the start of an escape). And the one encoder and decoder of a code
// point that the rest of the suite uses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vtr::frame {

// The byte-order mark an editor may put at the start of a UTF-8 file (Notepad does).
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The code point at text[i] and its length in bytes; length 0 when the bytes there are no
// valid UTF-8 sequence (or `i` is past the end).
struct Utf8Decoded {
    uint32_t code = 0;
    size_t length = 0;
};
Utf8Decoded DecodeUtf8At(std::string_view text, size_t i);
// Adds the UTF-8 of code point `code` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, uint32_t code);

// The number of characters of `text`; nothing when it is not valid UTF-8.
std::optional<size_t> Utf8Characters(std::string_view text);
// True when valid UTF-8 `text` holds a control character.
bool HasControlCharacter(std::string_view text);

}  // namespace vtr::frame
