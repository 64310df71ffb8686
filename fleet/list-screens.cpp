#include "fleet/list-screens.h"

#include "platform/files.h"

namespace vtr::fleet {

namespace {
constexpr int kPlainGreen = 2;  // a colour code, not a colour table index
}  // namespace

std::optional<std::string> AskListFileName(frame::Kit& kit, const std::string& extension) {
    std::string name = kit.EditLine(kit.Msg(226), 8, frame::kModeUpper);
    if (frame::Escaped(name) || name.empty()) return std::nullopt;
    platform::CheckOperatorName(name);
    return name + extension;
}

void ShowListFileStatus(frame::Kit& kit, bool existed, const std::string& between,
                        const std::string& fileName) {
    kit.PrintAt(18, 1, 1, std::string(79, '-'));
    kit.Locate(18, 28);
    kit.Screen().SetForeground(kPlainGreen);
    std::string status = existed ? kit.Msg(187) + "    " : kit.Msg(188);
    kit.Print(status + between + fileName);
    kit.Foreground(7);
}

bool SaveListFile(frame::Program& program, const std::string& savingText,
                  const std::string& fileName, const std::string& contents) {
    frame::Kit& kit = program.kit;
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    kit.Print(savingText + fileName);
    kit.Colour(7, 0);
    if (!program.Platform().files.Save(fileName, contents)) return false;
    kit.Pause(2);
    return true;
}

}  // namespace vtr::fleet
