#pragma once
// The range of texts that begin with a given prefix, compared byte for byte as the register's
// index of UUIDs compares them: every text that begins with the prefix is at least the prefix
// and below its end. In UTF-8, byte order is the order of the code points, so the end is the
// prefix with its last character raised by one (past the surrogates, and dropping a last
// U+10FFFF to raise the one before it); a last byte that is no UTF-8 is raised as a byte.
#include <optional>
#include <string>

namespace vtr::reg {

// The first text above every one that begins with `prefix`; nothing when there is none (an
// empty prefix, or one of U+10FFFF only).
std::optional<std::string> PrefixEnd(const std::string& prefix);

}  // namespace vtr::reg
