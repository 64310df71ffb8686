#include "platform/serial-ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <vector>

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

std::string State(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string("missing (") + std::strerror(errno) + ")";
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("present, cannot be opened (") + std::strerror(errno) + ")";
    ::close(fd);
    return "present, can be opened";
}

// A ttyS device that the kernel lists without a UART behind it (type 0) is left out.
bool HasUart(const std::string& name) {
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int t = -1;
    return !(type >> t) || t != 0;
}

}  // namespace

std::string SerialPortsReport(const std::array<std::string, 4>& com) {
    std::string out = "Ports (site.cfg com1..com4, or VTR_COM1..VTR_COM4):\n";
    for (int i = 0; i < 4; ++i) {
        std::string target = Target(com[i]);
        out += "  COM" + std::to_string(i + 1) + "  " + com[i];
        if (!target.empty()) out += " -> " + target;
        out += "  " + State(com[i]) + "\n";
    }
    out += "Serial devices of this machine:\n";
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
    if (found.empty()) out += "  none found\n";
    for (const auto& f : found) out += "  " + f + "\n";
    return out;
}

}  // namespace vtr::platform
