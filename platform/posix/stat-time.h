#pragma once
// The times of a stat result: st_mtim and st_atim (POSIX.1-2008, Linux), st_mtimespec and
// st_atimespec on macOS.
#include <sys/stat.h>
#include <time.h>

namespace vtr::platform {

inline timespec ModifiedTime(const struct stat& st) {
#if defined(__APPLE__)
    return st.st_mtimespec;
#else
    return st.st_mtim;
#endif
}

inline timespec AccessedTime(const struct stat& st) {
#if defined(__APPLE__)
    return st.st_atimespec;
#else
    return st.st_atim;
#endif
}

}  // namespace vtr::platform
