#include "platform/serial-ports.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vtr::platform {

// Where a symbolic link finally leads, or empty.
std::string DeviceTarget(const std::string& path) {
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return "";
    return buf == path ? "" : buf;
}

namespace {

std::string GroupName(gid_t gid) {
    if (const group* g = ::getgrgid(gid)) return g->gr_name;
    return std::to_string(gid);
}

// Whether this process holds the group, and whether its user is a member by the group
// database (a membership added since the login counts only after the next one).
bool ProcessHasGroup(gid_t gid) {
    if (::getegid() == gid) return true;
    int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(n, 0)));
    n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// getgrouplist takes its groups as gid_t on Linux and as int on macOS: Gid is what it takes.
template <class Gid>
bool InGroupList(int (*groupList)(const char*, Gid, Gid*, int*), const passwd& pw, gid_t gid) {
    int n = 64;
    std::vector<Gid> groups(static_cast<size_t>(n));
    if (groupList(pw.pw_name, static_cast<Gid>(pw.pw_gid), groups.data(), &n) < 0) {
        groups.resize(static_cast<size_t>(n));
        if (groupList(pw.pw_name, static_cast<Gid>(pw.pw_gid), groups.data(), &n) < 0) return false;
    }
    return std::find(groups.begin(), groups.begin() + n, static_cast<Gid>(gid)) !=
           groups.begin() + n;
}

bool UserInGroup(gid_t gid) {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && InGroupList(&::getgrouplist, *pw, gid);
}

// What to do about a device this user may not open.
std::string PermissionRemedy(const struct stat& st) {
    std::string group = GroupName(st.st_gid);
    bool groupMay = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    if (!groupMay) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("its mode ") + mode + " does not let group '" + group +
               "' read and write it: ask the administrator (a udev rule) for group access";
    }
    if (UserInGroup(st.st_gid) && !ProcessHasGroup(st.st_gid))
        return "you are in group '" + group + "' but this login is not yet: log out and in again";
    return "join the device's group '" + group + "' (sudo usermod -aG " + group +
           " $USER), then log out and in again";
}

}  // namespace

std::string DeviceState(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        bool gone = errno == ENOENT || errno == ENOTDIR;
        return std::string(gone ? "missing (" : "cannot be reached (") + std::strerror(errno) + ")";
    }
    // Opened as the programs open a port, and closed at once.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        std::string why = std::string(" (") + std::strerror(e) + ")";
        if (e == EACCES || e == EPERM)
            return "present, no permission" + why + ": " + PermissionRemedy(st);
        if (e == EBUSY) return "present, in exclusive use by another program" + why;
        return "present, cannot be opened" + why;
    }
    std::string state = "present, can be opened";
    struct termios t {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        state = "present, in use by another program";
    else if (::tcgetattr(fd, &t) != 0)
        state = std::string("present, not a serial device (") + std::strerror(errno) + ")";
    ::close(fd);
    return state;
}

}  // namespace vtr::platform
