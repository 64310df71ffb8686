#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for the register: a record names the fleet and network
// files it was made from by their contents, so that a file changed later is told apart.
#include <string>
#include <string_view>

namespace vtr::frame {

// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace vtr::frame
