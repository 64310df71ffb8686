#include "platform/serial-ports.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/windows/wide-text.h"
#include "platform/windows/win-serial.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

struct SystemPort {
    std::string name;    // "COM3"
    std::string driver;  // "\Device\Serial0", "\Device\VCP0"
};

// "COM" and the number apart, so that COM2 comes before COM10.
bool PortOrder(const SystemPort& a, const SystemPort& b) {
    auto split = [](const std::string& n) {
        size_t digits = n.find_first_of("0123456789");
        std::string head = n.substr(0, digits);
        long number =
            digits == std::string::npos ? -1 : std::strtol(n.c_str() + digits, nullptr, 10);
        return std::make_pair(head, number);
    };
    return split(a.name) < split(b.name);
}

// The serial ports the system lists: the values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, each
// the driver's device as its name and the port's name as its data.
std::vector<SystemPort> SystemPorts() {
    std::vector<SystemPort> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameSize = 256;
        wchar_t data[256];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        const LONG r = ::RegEnumValueW(key, i, name, &nameSize, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &dataSize);
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS || type != REG_SZ) continue;  // too long, or not text: not a port
        size_t chars = dataSize / sizeof(wchar_t);
        while (chars > 0 && data[chars - 1] == L'\0') --chars;
        ports.push_back({windows::Narrow(std::wstring_view(data, chars)),
                         windows::Narrow(std::wstring_view(name, nameSize))});
    }
    ::RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), PortOrder);
    return ports;
}

}  // namespace

std::string DeviceState(const std::string& path) {
    // Opened as the programs open a port, and closed at once.
    HANDLE handle = ::CreateFileW(SerialDevicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        const std::string why = " (" + windows::SystemMessage(code) + ")";
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "missing" + why;
        if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION)
            return "present, in use by another program" + why;
        return "present, cannot be opened" + why;
    }
    std::string state = "present, can be opened";
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        state = "present, not a serial device (" + windows::SystemMessage(::GetLastError()) + ")";
    ::CloseHandle(handle);
    return state;
}

std::string DeviceTarget(const std::string&) {
    return "";  // a port's name leads nowhere else
}

std::vector<std::string> SerialDevicesOfMachine() {
    std::vector<std::string> out;
    for (const SystemPort& p : SystemPorts()) out.push_back(p.name + "  (" + p.driver + ")");
    return out;
}

}  // namespace vtr::platform
