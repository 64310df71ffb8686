#pragma once
// The file name prompt and the save of the options that edit a file (a network, a fleet, the
// open channels, the additional networks, a quickdial list, a directory text): the name asked
// for on row 23 and checked, and the saving line shown while the file is written.
#include <optional>
#include <string>

#include "screen/kit.h"

namespace vtr::frame {

// `prompt` on row 23 (8 characters, upper-cased); the name with `extension`, or nothing for
// ESC or an empty answer. A name that is not a plain file name is error 52.
std::optional<std::string> AskListFileName(Kit& kit, const std::string& extension,
                                           const std::string& prompt);
// The same with the prompt "Enter filename" (message 226).
std::optional<std::string> AskListFileName(Kit& kit, const std::string& extension);

// The saving line on row 23 from `column` in yellow, the file written, the 2-second pause;
// false when the operator kept a file that another program changed on disk (nothing written,
// no pause). The colour is white on black afterwards.
bool SaveListFile(Kit& kit, const std::string& savingLine, const std::string& fileName,
                  const std::string& contents, int column = 1);

}  // namespace vtr::frame
