#pragma once
// What differs between portprog and mobprog: one profile each.
#include "program/program.h"

namespace vtr::apps {

const frame::Profile& PortprogProfile();
const frame::Profile& MobprogProfile();

}  // namespace vtr::apps
