#include "fleet/list-screens.h"

#include "screen/message-ids.h"

namespace vtr::fleet {

namespace {
constexpr int kPlainGreen = 2;  // a colour code, not a colour table index
}  // namespace

void ShowListFileStatus(frame::Kit& kit, bool existed, const std::string& between,
                        const std::string& fileName) {
    kit.PrintAt(18, 1, 1, std::string(79, '-'));
    kit.Locate(18, 28);
    kit.Screen().SetForeground(kPlainGreen);
    // Only the existing-file text gets four extra blanks before `between`.
    std::string status = existed ? kit.Msg(msg::kExistingFile) + "    " : kit.Msg(msg::kNewFile);
    kit.Print(status + between + fileName);
    kit.Foreground(7);
}

}  // namespace vtr::fleet
