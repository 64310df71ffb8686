// The file name prompt and the save with its saving line.
#include "screen/list-file.h"

#include "platform/files.h"
#include "screen/message-ids.h"

namespace vtr::frame {

std::optional<std::string> AskListFileName(Kit& kit, const std::string& extension,
                                           const std::string& prompt) {
    std::string name = kit.EditLine(prompt, 8, kModeUpper);
    // Escaped also covers a typed "+", so that name can't be chosen.
    if (Escaped(name) || name.empty()) return std::nullopt;
    // A refused name leaves as an exception, not as nullopt, so callers must be ready for both.
    platform::CheckOperatorName(name);
    return name + extension;
}

std::optional<std::string> AskListFileName(Kit& kit, const std::string& extension) {
    return AskListFileName(kit, extension, kit.Msg(msg::kFileNamePrompt));
}

bool SaveListFile(Kit& kit, const std::string& savingLine, const std::string& fileName,
                  const std::string& contents, int column) {
    kit.Colour(14, 0);
    kit.Locate(23, column);
    kit.Print(savingLine);
    kit.Colour(7, 0);
    // A failed save returns at once, with the saving line still on row 23; only a successful one
    // waits two seconds.
    if (!kit.Platform().files.Save(fileName, contents)) return false;
    kit.Pause(2);
    return true;
}

}  // namespace vtr::frame
