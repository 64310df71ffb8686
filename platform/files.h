#pragma once
// Files of the current directory (or of a given directory, for the tests). Names the operator
// types are checked by CheckOperatorName; extensions match without regard to letter case; every
// save writes a temporary file, flushes it and renames it over the old one.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vtr::platform {

// A file read piece by piece, for files that may be larger than is wise to hold whole.
class FileReader {
  public:
    virtual ~FileReader() = default;
    // Up to `size` bytes into `buffer`; 0 at the end of the file. Error 57 when reading fails.
    virtual size_t Read(char* buffer, size_t size) = 0;
};

class Files {
public:
    explicit Files(std::string directory = ".");

    // The name of an existing file whose name equals `name` ignoring letter case, if any.
    std::optional<std::string> Find(const std::string& name) const;
    bool Exists(const std::string& name) const { return Find(name).has_value(); }
    // Whole contents; error 53 when missing, 75 when it cannot be read.
    std::string Read(const std::string& name) const;
    // The same file opened for reading in pieces; errors as Read.
    std::unique_ptr<FileReader> Open(const std::string& name) const;
    // Atomic replace: temp file, flush, rename. Error 75 (or 57 on a full disk) leaves the old file.
    // An existing file found under another letter case is replaced under its own name.
    void Save(const std::string& name, const std::string& contents) const;
    // Base names (without ".ext") of ordinary files whose extension matches `ext` ignoring case,
    // in ascending character order.
    std::vector<std::string> List(const std::string& ext) const;
    const std::string& Directory() const { return dir_; }
    std::string PathOf(const std::string& name) const;

private:
    std::string dir_;
};

// Error 52 unless the name is 1-8 characters with no path separator, "..", wildcard or control
// character.
void CheckOperatorName(const std::string& name);

}  // namespace vtr::platform
