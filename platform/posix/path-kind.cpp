/*
 * Sorts a path by what stat finds at its end, so a symbolic link counts as its target, and a
 * failure of stat for whatever reason gives kMissing.
 */
#include "platform/path-kind.h"

#include <sys/stat.h>

#include "platform/system-parts.h"

namespace vtr::platform {

PathKind KindOfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
    if (S_ISREG(st.st_mode)) return PathKind::kRegular;
    if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
    if (S_ISFIFO(st.st_mode)) return PathKind::kFifo;
    if (S_ISSOCK(st.st_mode)) return PathKind::kSocket;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::kDevice;
    return PathKind::kOther;
}

const char* const kFifoKindName = "a FIFO";

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // An inode number is unique only within its device, so both must match. A path that stat
    // cannot reach equals nothing, not even itself.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace vtr::platform
