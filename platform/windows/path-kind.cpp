#include "platform/path-kind.h"

#include "platform/system-parts.h"
#include "platform/windows/reserved-names.h"
#include "platform/windows/wide-text.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

// The last part of a path, after its last separator or drive.
std::string_view LastPart(std::string_view path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Names that open a device whatever directory they stand in ("NUL", "C:\work\COM1.TXT"), and
// the device namespace ("\\.\COM7"). They are never opened here: opening a serial port could
// change its lines.
bool DeviceName(const std::string& path) {
    return path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0 ||
           windows::IsReservedName(LastPart(path));
}

// A handle for asking about the file itself (not its contents), following links; directories
// included. INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenForQuery(const std::string& path) {
    return ::CreateFileW(windows::WidePath(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A named pipe ("\\.\pipe\name"), which is not opened here either: opening one connects to
// the program serving it.
bool PipeName(const std::string& path) {
    if (path.size() < 9) return false;
    std::string head = path.substr(0, 9);
    for (char& c : head) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return head == "\\\\.\\pipe\\";
}

}  // namespace

PathKind KindOfPath(const std::string& path) {
    if (path.empty()) return PathKind::kMissing;
    if (PipeName(path)) return PathKind::kFifo;
    if (DeviceName(path)) return PathKind::kDevice;
    HANDLE handle = OpenForQuery(path);
    if (handle == INVALID_HANDLE_VALUE) {
        // Not to be opened even for a question (another program holds it without sharing):
        // the attributes still say what it is.
        const DWORD attributes = ::GetFileAttributesW(windows::WidePath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory : PathKind::kRegular;
    }
    PathKind kind = PathKind::kOther;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            if (::GetFileInformationByHandle(handle, &info))
                kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory
                                                                          : PathKind::kRegular;
            break;
        }
        case FILE_TYPE_CHAR:
            kind = PathKind::kDevice;
            break;
        case FILE_TYPE_PIPE:
            kind = PathKind::kFifo;  // a named pipe
            break;
        default:
            break;
    }
    ::CloseHandle(handle);
    return kind;
}

const char* const kFifoKindName = "a named pipe";

bool SameFile(const std::string& a, const std::string& b) {
    if (DeviceName(a) || DeviceName(b)) return false;
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE handle = OpenForQuery(path);
        if (handle == INVALID_HANDLE_VALUE) return false;
        const bool ok = ::GetFileInformationByHandle(handle, &info) != 0;
        ::CloseHandle(handle);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    return identity(a, ia) && identity(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace vtr::platform
