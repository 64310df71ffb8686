#pragma once
// Reading fields of a reply by position (counted from 1). A position beyond the end of the
// reply reads as nothing, so a short reply gives empty texts and zeros, never a fault.
#include <string>

namespace vtr::link {

// The characters at positions pos .. pos+length-1 that the reply holds.
std::string ReplyText(const std::string& reply, size_t pos, size_t length);
// Those characters read as a hexadecimal number: the leading hex digits count, reading stops
// at the first other character; none gives 0.
long ReplyHex(const std::string& reply, size_t pos, size_t length);

}  // namespace vtr::link
