// The value of a bracketed field and its closing bracket.
#include "screen/bracket-value.h"

namespace vtr::frame {

void ShowBracketValue(Kit& kit, const std::string& value, bool current, AfterBracket after) {
    if (current)
        kit.Colour(0, 7);
    else
        kit.Colour(7, 0);
    kit.Print(value);
    kit.Colour(3, 0);
    kit.Print("]");
    if (after == AfterBracket::kPlain) kit.Colour(7, 0);
}

}  // namespace vtr::frame
