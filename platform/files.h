#pragma once
// Files of the current directory (or of a given directory, for the tests). Names the operator
// types are checked by CheckOperatorName; extensions match without regard to letter case; every
// save writes a temporary file, flushes it and renames it over the old one.
//
// Files remembers what it last saw of each file it was asked about (missing, or its modification
// time, size and inode), so that a save can tell when another program has changed the file
// since this one read or wrote it, and ask before replacing it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vtr::platform {

// While it lives, a write past the file-size limit (ulimit -f) fails with EFBIG, as on a full
// disk, instead of ending the process with SIGXFSZ (which would leave the terminal raw). Every
// write of a file (saves, appends, the register's database) stands inside one.
class FileSizeSignalIgnored {
  public:
    FileSizeSignalIgnored();
    ~FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

  private:
    struct Saved;  // the handler it replaced
    std::unique_ptr<Saved> saved_;
};

// A file read piece by piece, for files that may be larger than is wise to hold whole.
class FileReader {
  public:
    virtual ~FileReader() = default;
    // Up to `size` bytes into `buffer`; 0 at the end of the file. Error 57 when reading fails.
    virtual size_t Read(char* buffer, size_t size) = 0;
};

// A file written piece by piece, for a save whose contents are larger than is wise to hold
// whole. What is written goes to the disk in pieces of some tens of kilobytes.
class FileWriter {
  public:
    virtual ~FileWriter() = default;
    // Adds `size` bytes. Error 57 when writing fails (a full disk, the file-size limit).
    virtual void Write(const char* data, size_t size) = 0;
    void Write(const std::string& text) { Write(text.data(), text.size()); }
};

class Files {
  public:
    explicit Files(std::string directory = ".");

    // What was last seen of a file: missing, or its modification time, size and inode.
    struct Stamp {
        bool present = false;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        int64_t size = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    // The name of an existing file whose name equals `name` ignoring letter case, if any.
    // A name not found is remembered as missing.
    std::optional<std::string> Find(const std::string& name) const;
    bool Exists(const std::string& name) const { return Find(name).has_value(); }
    // Whole contents; error 53 when missing, 75 when it cannot be read.
    std::string Read(const std::string& name) const;
    // The same file opened for reading in pieces; errors as Read.
    std::unique_ptr<FileReader> Open(const std::string& name) const;
    // Atomic replace: temp file, flush, rename. Error 75 (or 57 on a full disk) leaves the old
    // file. An existing file found under another letter case is replaced under its own name, and
    // keeps its permission bits and, where this process may set them, its owner and group; a new
    // file gets 0666 less the umask. When the file on disk is no longer the one this program last
    // saw under that name (it was changed, or it was missing and is there now), the replace
    // question is asked first; false means the operator kept the file on disk and nothing was
    // written. Stale temporary files of killed saves are removed from the directory on the way.
    bool Save(const std::string& name, const std::string& contents) const;
    // The same save with the contents written by `write` as it goes, through the writer it is
    // handed: the temporary file is renamed over the old one only when `write` has returned and
    // everything is on disk. A failure on the way, or whatever `write` throws, leaves the old file
    // as it was and no temporary file, and goes on to the caller.
    bool SaveStreamed(const std::string& name, const std::function<void(FileWriter&)>& write) const;
    // Adds `contents` to the end of the file `name` (created with 0666 less the umask when
    // missing) and flushes it to disk. Only a regular file under that very name is written: a
    // link is not followed and a FIFO, device or directory is neither waited on nor written
    // (error 75, saying what it is). Error 75 when it cannot be opened, 57 when the write or
    // the flush fails (a full disk, the file-size limit); a part written before such a failure
    // is cut off again.
    void Append(const std::string& name, const std::string& contents) const;
    // Whole contents of the regular file `name` itself, with the same care as Append: no link
    // followed, no FIFO waited on. Error 53 when missing, 75 when it is anything but a regular
    // file or cannot be opened, 57 when reading fails.
    std::string ReadRegular(const std::string& name) const;
    // Removes the file; false when there was none, error 75 when it cannot be removed.
    bool Remove(const std::string& name) const;
    // Gives the file another name in the same directory (replacing a file of that name);
    // false when there was none, error 75 when it cannot be renamed.
    bool Rename(const std::string& from, const std::string& to) const;
    // Base names (without ".ext") of ordinary files whose extension matches `ext` ignoring case,
    // in ascending character order.
    std::vector<std::string> List(const std::string& ext) const;
    const std::string& Directory() const { return dir_; }
    std::string PathOf(const std::string& name) const;

    // Asked with the file's name before a save replaces a file that changed on disk; true
    // replaces it. Without a question (tools, tests) such a save goes ahead.
    using ReplaceQuestion = std::function<bool(const std::string& name)>;
    void SetReplaceQuestion(ReplaceQuestion question) { question_ = std::move(question); }

  private:
    std::optional<std::string> Match(const std::string& name) const;
    void Remember(const std::string& name, const Stamp& stamp) const;
    void RemoveStaleTemporaries() const;

    std::string dir_;
    ReplaceQuestion question_;
    // What was last seen of each file, by its name in lower case.
    mutable std::map<std::string, Stamp> seen_;
};

// The temporary name a save of `target` by process `pid` takes at attempt `attempt` (0 to
// kTemporaryAttempts - 1, the next when a name is taken); and the process id in a name of that
// form (nothing for any other name). The names are hidden and end in ".tmp", so no file list
// shows them.
constexpr int kTemporaryAttempts = 10;
std::string TemporaryName(const std::string& target, long pid, int attempt);
std::optional<long> TemporaryOwner(const std::string& name);

// Error 52 unless the name is 1-8 characters with no path separator, "..", wildcard or control
// character, and does not begin with "." (a hidden file that the file lists never show).
// Where the system reserves names of its own (Windows: CON, PRN, AUX, NUL, COM1-9, LPT1-9),
// those are error 52 as well.
void CheckOperatorName(const std::string& name);
// The system's own part of that check (nothing on POSIX).
void CheckSystemFileName(const std::string& name);

// Whether a path names its file from the root ("/var/lib/x", "C:\\radios\\x") rather than
// from the working directory.
bool IsAbsolutePath(const std::string& path);

}  // namespace vtr::platform
