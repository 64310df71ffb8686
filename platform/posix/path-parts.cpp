/*
 * Hands path splitting to SplitPathAs with "/" as the separator.
 */
#include "platform/path-parts.h"

namespace vtr::platform {

PathParts SplitPath(const std::string& path) {
    return SplitPathAs(path, "/", false);
}

}  // namespace vtr::platform
