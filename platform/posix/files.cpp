#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/buffered-file-writer.h"
#include "platform/errors.h"
#include "platform/path-kind.h"
#include "platform/posix/stat-time.h"
#include "platform/system-parts.h"

namespace vtr::platform {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

namespace {

// An open file read through its descriptor, closed with the reader.
class DescriptorReader : public FileReader {
  public:
    DescriptorReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~DescriptorReader() override { ::close(fd_); }
    DescriptorReader(const DescriptorReader&) = delete;
    DescriptorReader& operator=(const DescriptorReader&) = delete;
    size_t Read(char* buffer, size_t size) override {
        for (;;) {
            ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) throw RunError(kDeviceIoError, name_ + ": " + std::strerror(errno));
        }
    }

  private:
    int fd_;
    std::string name_;
};

// The temporary file of a save, written through its descriptor a buffer at a time.
class DescriptorWriter : public BufferedFileWriter {
  public:
    DescriptorWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  private:
    void WriteOut(const char* data, size_t size) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                throw RunError(kDeviceIoError,
                               name_ + ": " + std::strerror(n < 0 ? errno : ENOSPC));
            done += static_cast<size_t>(n);
        }
    }

    int fd_;
    std::string name_;
};

// Gives the new file of a save the permission bits of the file it replaces, and its owner and
// group where this process may: another user's file only as root, the group as a member of it.
// Where neither is allowed the new file stays this user's; the save goes on.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        }
    }
    ::fchmod(fd, old.st_mode & 0777);
}

// What stands under `path` when it is no regular file, for the message: "a FIFO", "a
// symbolic link", ...
std::string NotRegularText(const std::string& path) {
    struct stat st {};
    const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return "not a regular file (" +
           (link ? std::string("a symbolic link") : PathKindName(KindOfPath(path))) + ")";
}

// `path` itself opened with `flags`, when it is a regular file: a link is not followed, and a
// FIFO or device is not waited on (O_NONBLOCK: a FIFO without its other end fails at once, one
// with it opens and is refused here). Errors name the file as `name`.
int OpenRegularDescriptor(const std::string& path, const std::string& name, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (err == ENOENT && !(flags & O_CREAT)) throw RunError(kFileNotFound, name);
            throw RunError(kPathAccessError, name + ": " + std::strerror(err));
        }
        if (!S_ISREG(st.st_mode))
            throw RunError(kPathAccessError, name + ": " + NotRegularText(path));
        throw RunError(kPathAccessError, name + ": " + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw RunError(kPathAccessError, name + ": " + NotRegularText(path));
    }
    // A regular file: reads and writes go as without the flag, which is taken off again.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

Files::Stamp StampOf(const struct stat& st) {
    const timespec modified = ModifiedTime(st);
    return Files::Stamp{true, static_cast<int64_t>(modified.tv_sec),
                        static_cast<int64_t>(modified.tv_nsec), static_cast<int64_t>(st.st_size),
                        static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

std::unique_ptr<FileReader> OpenRegularFile(const std::string& path, const std::string& name) {
    return std::make_unique<DescriptorReader>(OpenRegularDescriptor(path, name, O_RDONLY), name);
}

struct FileSizeSignalIgnored::Saved {
    struct sigaction action {};
};

FileSizeSignalIgnored::FileSizeSignalIgnored() : saved_(std::make_unique<Saved>()) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &saved_->action);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
    ::sigaction(SIGXFSZ, &saved_->action, nullptr);
}

std::optional<std::string> Files::Match(const std::string& name) const {
    if (IsRegularFile(PathOf(name))) return name;
    std::string want = LowerName(name);
    std::vector<std::string> names = DirectoryNames(dir_);
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        if (LowerName(n) == want && IsRegularFile(PathOf(n))) return n;
    return std::nullopt;
}

std::unique_ptr<FileReader> Files::Open(const std::string& name) const {
    auto found = Match(name);
    if (!found) {
        Remember(name, Stamp{});
        throw RunError(kFileNotFound, name);
    }
    int fd = ::open(PathOf(*found).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw RunError(kPathAccessError, name);
    struct stat st {};
    if (::fstat(fd, &st) == 0) Remember(name, StampOf(st));
    return std::make_unique<DescriptorReader>(fd, name);
}

bool Files::SaveStreamed(const std::string& name,
                         const std::function<void(FileWriter&)>& write) const {
    const std::string target = Match(name).value_or(name);
    const std::string path = PathOf(target);
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && question_) {
        auto it = seen_.find(LowerName(name));
        if (it != seen_.end() && it->second != StampOf(old) && !question_(target)) return false;
    }
    RemoveStaleTemporaries();
    FileSizeSignalIgnored fileSizeLimitIsAnError;
    // Created afresh under a name nothing else holds: a link planted under a temporary name
    // makes the attempt fail, never the linked file written. A replacement starts private and
    // takes the old file's bits; a new file has 0666 less the umask.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
        tmp = PathOf(TemporaryName(target, ::getpid(), attempt));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw RunError(kPathAccessError, name + ": " + std::strerror(errno));
    auto fail = [&](int number, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw RunError(number, name + ": " + std::strerror(err));
    };
    if (replacing) KeepOwnerAndMode(fd, old);
    try {
        DescriptorWriter out(fd, name);
        write(out);
        out.Flush();
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    struct stat written {};
    if (::fsync(fd) != 0 || ::fstat(fd, &written) != 0) fail(kDeviceIoError, errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw RunError(kDeviceIoError, name + ": " + std::strerror(err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw RunError(kPathAccessError, name + ": " + std::strerror(err));
    }
    Remember(name, StampOf(written));
    return true;
}

void Files::Append(const std::string& name, const std::string& contents) const {
    FileSizeSignalIgnored fileSizeLimitIsAnError;
    const int fd = OpenRegularDescriptor(PathOf(name), name, O_WRONLY | O_CREAT | O_APPEND);
    struct stat st {};
    size_t done = 0;
    int err = 0;
    off_t start = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    while (done < contents.size() && err == 0) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : ENOSPC;
        else
            done += static_cast<size_t>(n);
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // A part written before the failure is cut off again, so the file never ends in half a
    // piece.
    if (err != 0 && start >= 0) {
        int cut = ::ftruncate(fd, start);  // at best: the failure reported is the write's
        (void)cut;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw RunError(kDeviceIoError, name + ": " + std::strerror(err));
}

bool Files::Remove(const std::string& name) const {
    if (::unlink(PathOf(name).c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw RunError(kPathAccessError, name + ": " + std::strerror(errno));
}

bool Files::Rename(const std::string& from, const std::string& to) const {
    if (::rename(PathOf(from).c_str(), PathOf(to).c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    throw RunError(kPathAccessError, from + ": " + std::strerror(errno));
}

// A temporary file whose process is gone was left by a save that was killed: it is removed.
// One of a process that still runs (or may run: another user's) is kept, and so is every other
// name.
void Files::RemoveStaleTemporaries() const {
    for (const auto& n : DirectoryNames(dir_)) {
        auto pid = TemporaryOwner(n);
        if (!pid || *pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH) ::unlink(PathOf(n).c_str());
    }
}

// Every name CheckOperatorName lets through can name a file here.
void CheckSystemFileName(const std::string&) {}

}  // namespace vtr::platform
