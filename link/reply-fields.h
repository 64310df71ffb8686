#pragma once
// Reading fields of a reply by position (counted from 1). A position beyond the end of the
// reply reads as nothing, so a short reply gives empty texts and zeros, never a fault.
#include <optional>
#include <string>
#include <string_view>

#include "record/ident-answers.h"
#include "record/record.h"

namespace vtr::link {

// The characters at positions pos .. pos+length-1 that the reply holds.
std::string ReplyText(const std::string& reply, size_t pos, size_t length);
// Those characters read as a hexadecimal number: the leading hex digits count, reading stops
// at the first other character; none gives 0.
long ReplyHex(const std::string& reply, size_t pos, size_t length);

// The ident a block carries (a B payload, or positions 6-259 of the A reply that reads it): the
// network name as B carries it (digits 227-242, 8 characters), the prefix (digits 1-2) and the
// ident (3-6); nothing when it is not 254 upper-case hex digits.
std::optional<reg::IdentKey> BlockIdent(std::string_view block);
// The same of the block in an A reply; nothing for a reply that holds none or is not well formed.
std::optional<reg::IdentKey> ImageIdent(const std::string& reply);
// Notes in the record what a read of the block showed the radio to hold (nothing for a reply
// that holds no block).
void NoteBlockRead(reg::Record& record, const std::string& reply);

}  // namespace vtr::link
