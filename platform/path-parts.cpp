#include "platform/path-parts.h"

namespace vtr::platform {

PathParts SplitPathAs(const std::string& path, std::string_view separators, bool drives) {
    const bool drive = drives && path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    const size_t root = drive ? 2 : 0;  // where the path after the drive begins
    const size_t cut = path.find_last_of(separators);
    if (cut == std::string::npos || cut < root) {
        // No directory given: the working one (of the drive, for "C:x.csv").
        return {drive ? path.substr(0, 2) + "." : ".", path.substr(root)};
    }
    // A separator at the root stays with the directory ("/x", "C:\x", "\x").
    const std::string directory = cut == root ? path.substr(0, cut + 1) : path.substr(0, cut);
    return {directory, path.substr(cut + 1)};
}

}  // namespace vtr::platform
