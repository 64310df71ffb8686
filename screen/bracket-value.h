#pragma once
// The value of a bracketed field of the editor screens ("Label [value]"): the value stands out
// in reverse while it is the one being edited, and the closing bracket follows it in cyan. The
// label and the opening bracket are the screen's own: each screen draws them where it wants.
#include <string>

#include "screen/kit.h"

namespace vtr::frame {

// The colour that the painter leaves behind for what is printed next.
enum class AfterBracket {
    kPlain,    // white on black (colours 7 on 0)
    kBracket,  // the bracket's cyan on black (colours 3 on 0)
};

// Paints `value` from the cursor, black on white (colours 0 on 7) when it is the current field,
// else white on black (7 on 0), then "]" in cyan on black (3 on 0).
void ShowBracketValue(Kit& kit, const std::string& value, bool current,
                      AfterBracket after = AfterBracket::kPlain);

}  // namespace vtr::frame
