#pragma once
// vantora.col: numbers separated by commas, blanks or line ends; the k-th becomes entry k of
// the colour table for k = 1 to 31; entry 0 stays black. A file of fewer than 31 numbers sets
// the entries it has; an item that is not a whole number 0-31 ends the reading there, and the
// entries after it keep their defaults.
#include <array>
#include <string_view>

namespace vtr::frame {

void ApplyColourFile(std::string_view text, std::array<int, 32>& colours);

}  // namespace vtr::frame
