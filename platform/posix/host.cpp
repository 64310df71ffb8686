/*
 * Gives the system's host name, or "unknown" when the call fails or the name is empty.
 */
#include "platform/host.h"

#include <unistd.h>

namespace vtr::platform {

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    return name;
}

}  // namespace vtr::platform
