#pragma once
// A path the operator gives for a file to write, split into the directory a platform::Files is
// made for and the file's name in it, the way the system itself reads paths: on POSIX systems
// at the last '/', on Windows at the last '\' or '/' or after a drive ("C:x.csv"). Pure text
// work; nothing is looked up.
#include <string>
#include <string_view>

namespace vtr::platform {

struct PathParts {
    std::string directory;  // "." when the path names none
    std::string name;       // empty when the path ends in a separator
    bool operator==(const PathParts&) const = default;
};

// As this system splits paths (in the system's path-parts.cpp).
PathParts SplitPath(const std::string& path);

// As a system splits them whose separators are `separators` and, with `drives`, where a letter
// and a colon begin a path on a drive.
PathParts SplitPathAs(const std::string& path, std::string_view separators, bool drives);

}  // namespace vtr::platform
