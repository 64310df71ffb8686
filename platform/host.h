#pragma once
// The name of this machine, for records that say which bench did what.
#include <string>

namespace vtr::platform {

// The host name; "unknown" when the system gives none.
std::string HostName();

}  // namespace vtr::platform
