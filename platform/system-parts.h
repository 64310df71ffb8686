#pragma once
// What the portable parts of the platform layer (files.cpp, path-kind.cpp) ask of the system's
// backends (posix/, windows/). Not for use above platform/.
#include <string>
#include <vector>

namespace vtr::platform {

// Every name in a directory (as the system lists them, "." and ".." too where it does); nothing
// when the directory cannot be read. In the system's files.cpp.
std::vector<std::string> DirectoryNames(const std::string& dir);
// A regular file (following links; on Windows not a name that opens a device). In the
// system's files.cpp.
bool IsRegularFile(const std::string& path);
// What the system calls a FIFO in messages ("a FIFO"; on Windows "a named pipe"). In the
// system's path-kind.cpp.
extern const char* const kFifoKindName;

// The name in lower case (ASCII), as Files compares names. In files.cpp.
std::string LowerName(std::string name);

}  // namespace vtr::platform
