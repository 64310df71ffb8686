#pragma once
// What kind of thing a path names (following symbolic links), for the settings that name a
// file the program will open for writing: anything but a regular file could block the open
// (a FIFO without a reader) or take the bytes elsewhere.
#include <string>

namespace vtr::platform {

enum class PathKind { kMissing, kRegular, kDirectory, kFifo, kSocket, kDevice, kOther };

PathKind KindOfPath(const std::string& path);
// "a FIFO", "a directory", ...
std::string PathKindName(PathKind kind);

// True when both paths name one existing file (the same device and inode, through links).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace vtr::platform
