#pragma once
// What the portable parts of the platform layer (files.cpp, path-kind.cpp) ask of the system's
// backends (posix/, windows/). Not for use above platform/.
#include <memory>
#include <string>
#include <vector>

namespace vtr::platform {

// Every name in a directory (as the system lists them, "." and ".." too where it does); nothing
// when the directory cannot be read. In the system's files.cpp.
std::vector<std::string> DirectoryNames(const std::string& dir);
// A regular file (following links; on Windows not a name that opens a device). In the
// system's files.cpp.
bool IsRegularFile(const std::string& path);
// The regular file at `path` opened for reading, refused as Files::ReadRegular says (`name`
// is the one its errors give). In the system's files.cpp.
class FileReader;
std::unique_ptr<FileReader> OpenRegularFile(const std::string& path, const std::string& name);
// What the system calls a FIFO in messages ("a FIFO"; on Windows "a named pipe"). In the
// system's path-kind.cpp.
extern const char* const kFifoKindName;

// The name in lower case (ASCII), as Files compares names. In files.cpp.
std::string LowerName(std::string name);

}  // namespace vtr::platform
