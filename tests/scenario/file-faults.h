#pragma once
// Faults of the disk for tests, each for the life of an object: a file-size limit (ulimit -f; a
// write past it fails as on a full disk) and a read-only directory. Windows has neither a
// file-size limit nor directory permissions that wine enforces: there VTR_DISK_FAULTS is 0 and
// the tests that need them run in the Linux suite only.
#if defined(_WIN32)
#define VTR_DISK_FAULTS 0
#else
#define VTR_DISK_FAULTS 1
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vtr::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
};

// Root passes directory permissions, so as root the process also acts as an ordinary user
// (nobody) meanwhile.
class ReadOnlyDirectory {
  public:
    explicit ReadOnlyDirectory(const std::string& dir) : dir_(dir) {
        ::chmod(dir_.c_str(), 0555);
        if (::geteuid() == 0) asUser_ = ::seteuid(65534) == 0;
    }
    ~ReadOnlyDirectory() {
        if (asUser_) {
            [[maybe_unused]] int ok = ::seteuid(0);
#if defined(__linux__)
            ::prctl(PR_SET_DUMPABLE, 1);  // as it was before the change of user
#endif
        }
        ::chmod(dir_.c_str(), 0700);
    }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
    // False when the fault cannot hold (root that could not become nobody).
    bool Effective() const {
        return ::geteuid() != 0;
    }

  private:
    std::string dir_;
    bool asUser_ = false;
};

}  // namespace vtr::test
#endif
