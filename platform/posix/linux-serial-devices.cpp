// The serial devices of a Linux machine: the links of /dev/serial/by-id (a USB cable by its
// make and serial number), else the ttyS, ttyUSB and ttyACM devices of /dev.
#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/serial-ports.h"

namespace vtr::platform {

namespace {

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where a symbolic link finally leads, or empty.
std::string Target(const std::string& path) {
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return "";
    return buf == path ? "" : buf;
}

// A ttyS device that the kernel lists without a UART behind it (type 0) is left out.
bool HasUart(const std::string& name) {
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int t = -1;
    return !(type >> t) || t != 0;
}

}  // namespace

std::vector<std::string> SerialDevicesOfMachine() {
    std::vector<std::string> found;
    const std::string byId = "/dev/serial/by-id/";
    for (const auto& n : Names(byId)) found.push_back(byId + n + " -> " + Target(byId + n));
    if (found.empty()) {
        for (const auto& n : Names("/dev")) {
            bool uart = n.rfind("ttyS", 0) == 0 && n.size() > 4 && HasUart(n);
            if (uart || n.rfind("ttyUSB", 0) == 0 || n.rfind("ttyACM", 0) == 0)
                found.push_back("/dev/" + n);
        }
    }
    return found;
}

}  // namespace vtr::platform
