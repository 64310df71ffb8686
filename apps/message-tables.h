#pragma once
// The built-in message tables of the two programmers.
#include <vector>

#include "screen/messages.h"

namespace vtr::apps {

// The last message of each program; mobprog drops portprog's texts above its own last.
constexpr int kPortprogLastMessage = 258;
constexpr int kMobprogLastMessage = 229;

const std::vector<frame::MessageText>& PortprogMessages();       // 2-258
const std::vector<frame::MessageText>& MobprogMessageChanges();  // over portprog's, 2-229

}  // namespace vtr::apps
