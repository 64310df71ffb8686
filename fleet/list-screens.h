#pragma once
// The file status of the quickdial and directory text options on the rule of row 18.
#include <string>

#include "screen/kit.h"

namespace vtr::fleet {

// The rule of row 18 and, at column 28 in the plain colour 2, "Existing File -     " or
// "New File - ", `between` and the file name.
void ShowListFileStatus(frame::Kit& kit, bool existed, const std::string& between,
                        const std::string& fileName);

}  // namespace vtr::fleet
