#pragma once
// Pieces shared by the quickdial and directory text options: the file prompt, the file status
// on the rule of row 18 and the save with its saving line.
#include <optional>
#include <string>

#include "frame/program.h"

namespace vtr::fleet {

// "Enter filename" (8 characters, upper-cased); the name with the extension, or nothing for
// ESC or an empty answer. A name that is not a plain file name is error 52.
std::optional<std::string> AskListFileName(frame::Kit& kit, const std::string& extension);

// The rule of row 18 and, at column 28 in the plain colour 2, "Existing File -     " or
// "New File - ", `between` and the file name.
void ShowListFileStatus(frame::Kit& kit, bool existed, const std::string& between,
                        const std::string& fileName);

// The saving line on row 23, the file written, the 2-second pause; false when the operator
// kept a file that another program changed on disk (nothing written).
bool SaveListFile(frame::Program& program, const std::string& savingText,
                  const std::string& fileName, const std::string& contents);

}  // namespace vtr::fleet
