// The save question of the editors that leave with their data changed.
#include "frame/save-question.h"

namespace vtr::frame {

namespace {
constexpr int kSaveQuestion = 168;  // "Do you want to save this list back to disk (Y/N)"
}  // namespace

bool AskToSaveChanges(Kit& kit, bool changed) {
    if (!changed) return false;
    kit.Colour(7, 0);
    return kit.EditLine(kit.Msg(kSaveQuestion), 1, kModeYesNo) == std::string(1, kit.yes);
}

}  // namespace vtr::frame
