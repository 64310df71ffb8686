#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/errors.h"

namespace vtr::platform {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsRegular(const std::string& path) {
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

// While it lives, a write past the file-size limit (ulimit -f) fails with EFBIG, as on a full
// disk, instead of ending the process with SIGXFSZ (which would leave the terminal raw).
class FileSizeSignalIgnored {
  public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &old_);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &old_, nullptr); }

  private:
    struct sigaction old_ {};
};

class StreamReader : public FileReader {
  public:
    StreamReader(const std::string& path, std::string name)
        : in_(path, std::ios::binary), name_(std::move(name)) {}
    bool IsOpen() const { return in_.is_open(); }
    size_t Read(char* buffer, size_t size) override {
        in_.read(buffer, static_cast<std::streamsize>(size));
        if (in_.bad()) throw RunError(kDeviceIoError, name_);
        return static_cast<size_t>(in_.gcount());
    }

  private:
    std::ifstream in_;
    std::string name_;
};

}  // namespace

Files::Files(std::string directory) : dir_(std::move(directory)) {}

std::string Files::PathOf(const std::string& name) const { return dir_ + "/" + name; }

std::optional<std::string> Files::Find(const std::string& name) const {
    if (IsRegular(PathOf(name))) return name;
    std::string want = Lower(name);
    std::vector<std::string> names = DirectoryNames(dir_);
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        if (Lower(n) == want && IsRegular(PathOf(n))) return n;
    return std::nullopt;
}

std::string Files::Read(const std::string& name) const {
    auto found = Find(name);
    if (!found) throw RunError(kFileNotFound, name);
    std::ifstream in(PathOf(*found), std::ios::binary);
    if (!in) throw RunError(kPathAccessError, name);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw RunError(kDeviceIoError, name);
    return out.str();
}

std::unique_ptr<FileReader> Files::Open(const std::string& name) const {
    auto found = Find(name);
    if (!found) throw RunError(kFileNotFound, name);
    auto reader = std::make_unique<StreamReader>(PathOf(*found), name);
    if (!reader->IsOpen()) throw RunError(kPathAccessError, name);
    return reader;
}

void Files::Save(const std::string& name, const std::string& contents) const {
    std::string target = Find(name).value_or(name);
    FileSizeSignalIgnored fileSizeLimitIsAnError;
    std::string tmp = PathOf("." + target + ".tmp" + std::to_string(::getpid()));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw RunError(kPathAccessError, name + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw RunError(kDeviceIoError, name + ": " + std::strerror(err));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw RunError(kDeviceIoError, name + ": " + std::strerror(err));
    }
    if (::rename(tmp.c_str(), PathOf(target).c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        throw RunError(kPathAccessError, name + ": " + std::strerror(err));
    }
}

std::vector<std::string> Files::List(const std::string& ext) const {
    std::vector<std::string> out;
    std::string want = "." + Lower(ext);
    for (const auto& n : DirectoryNames(dir_)) {
        if (n.size() <= want.size() || n[0] == '.') continue;
        if (Lower(n.substr(n.size() - want.size())) != want) continue;
        if (!IsRegular(PathOf(n))) continue;
        out.push_back(n.substr(0, n.size() - want.size()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void CheckOperatorName(const std::string& name) {
    bool bad = name.empty() || name.size() > 8 || name.find("..") != std::string::npos;
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == '*' || c == '?' || c == ':') bad = true;
    if (bad) throw RunError(kBadFileName, name);
}

}  // namespace vtr::platform
