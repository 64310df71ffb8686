#pragma once
// The screen texts in which portprog and mobprog differ on the network screens. Each program's
// profile holds one of these (apps/).
#include <string>

#include "screen/kit.h"
#include "screen/message-ids.h"

namespace vtr::network {

struct NetworkTexts {
    // Title of the parameter screen: message `titleMessage`, or the fixed `title` when it is 0.
    int titleMessage = 0;
    std::string title;
    // File status of the channel screen: one of the two messages, `statusJoin`, the file name.
    int channelExistingMessage = msg::kExistingFile;
    int channelNewMessage = msg::kNewFile;
    std::string statusJoin;
    // End of the channel prompt after "1023": `promptTail`, then message `promptTailMessage`
    // when it is not 0.
    std::string promptTail;
    int promptTailMessage = 0;

    std::string Title(const frame::Kit& kit) const {
        return titleMessage ? kit.Msg(titleMessage) : title;
    }
};

}  // namespace vtr::network
