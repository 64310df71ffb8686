// The save question of the editors that leave with their data changed.
#include "screen/save-question.h"

#include "screen/message-ids.h"

namespace vtr::frame {

bool AskToSaveChanges(Kit& kit, bool changed) {
    if (!changed) return false;
    kit.Colour(7, 0);
    return kit.EditLine(kit.Msg(msg::kSaveQuestion), 1, kModeYesNo) == std::string(1, kit.yes);
}

}  // namespace vtr::frame
