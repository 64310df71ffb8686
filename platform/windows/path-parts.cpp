/*
 * Splits Windows paths by handing SplitPathAs both slashes as separators.
 */
#include "platform/path-parts.h"

namespace vtr::platform {

PathParts SplitPath(const std::string& path) {
    return SplitPathAs(path, "\\/", true);
}

}  // namespace vtr::platform
