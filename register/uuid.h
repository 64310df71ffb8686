#pragma once
// Record identifiers: random (version 4) UUIDs, so that records made on different benches, or
// spooled and written later, never share one.
#include <string>

namespace vtr::reg {

// A new random UUID: 36 characters, lower-case hex with dashes, version 4, RFC 4122 variant.
std::string NewUuid();

// True for text of that form (any version), as a record must carry.
bool IsUuid(const std::string& text);

}  // namespace vtr::reg
