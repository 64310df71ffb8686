// Files on Windows: names in UTF-8, passed to the wide calls; every file opened in binary, so
// what is written is written byte for byte (CR LF as the contents hold it).
#include "platform/files.h"

#include <algorithm>
#include <cctype>

#include "platform/buffered-file-writer.h"
#include "platform/errors.h"
#include "platform/system-parts.h"
#include "platform/windows/reserved-names.h"
#include "platform/windows/wide-text.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

constexpr DWORD kChunk = 1u << 30;  // what one read or write takes at most

std::string Why(const std::string& name, DWORD code) {
    return name + ": " + windows::SystemMessage(code);
}

// The last part of a path, after its last separator.
std::string LastPart(const std::string& path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

}  // namespace

// An ordinary file: not a directory, and not a name that opens a device wherever it stands.
bool IsRegularFile(const std::string& path) {
    if (windows::IsReservedName(LastPart(path))) return false;
    const DWORD attributes = ::GetFileAttributesW(windows::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(windows::WidePath(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(windows::Narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

namespace {

// Modification time (from 1601 in 100 ns steps, taken to the Unix epoch), size and file index.
Files::Stamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    constexpr int64_t kTicksPerSecond = 10000000;
    constexpr int64_t kEpochTicks = 116444736000000000LL;  // 1970-01-01 after 1601-01-01
    const int64_t ticks =
        static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                             info.ftLastWriteTime.dwLowDateTime) -
        kEpochTicks;
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t rest = ticks % kTicksPerSecond;
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    return Files::Stamp{
        true, seconds, rest * 100,
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<Files::Stamp> StampOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
    return StampOf(info);
}

// What the file of this path is now, asked without opening its contents; nothing when it is
// missing or not an ordinary file.
std::optional<Files::Stamp> StampOfPath(const std::string& path) {
    if (!IsRegularFile(path)) return std::nullopt;
    HANDLE handle = ::CreateFileW(windows::WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    auto stamp = ::GetFileType(handle) == FILE_TYPE_DISK ? StampOfHandle(handle) : std::nullopt;
    ::CloseHandle(handle);
    return stamp;
}

// An open file read through its handle, closed with the reader.
class HandleReader : public FileReader {
  public:
    HandleReader(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    ~HandleReader() override { ::CloseHandle(handle_); }
    HandleReader(const HandleReader&) = delete;
    HandleReader& operator=(const HandleReader&) = delete;
    size_t Read(char* buffer, size_t size) override {
        DWORD got = 0;
        if (!::ReadFile(handle_, buffer, static_cast<DWORD>(std::min<size_t>(size, kChunk)), &got,
                        nullptr))
            throw RunError(kDeviceIoError, Why(name_, ::GetLastError()));
        return got;
    }

  private:
    HANDLE handle_;
    std::string name_;
};

// All of `contents` written; the error code of the failure otherwise (a write that takes
// nothing counts as a full disk).
DWORD WriteAll(HANDLE handle, const std::string& contents, OVERLAPPED* atEnd) {
    size_t done = 0;
    while (done < contents.size()) {
        DWORD wrote = 0;
        const DWORD size = static_cast<DWORD>(std::min<size_t>(contents.size() - done, kChunk));
        if (atEnd) {
            *atEnd = OVERLAPPED{};
            atEnd->Offset = 0xFFFFFFFF;
            atEnd->OffsetHigh = 0xFFFFFFFF;
        }
        if (!::WriteFile(handle, contents.data() + done, size, &wrote, atEnd))
            return ::GetLastError();
        if (wrote == 0) return ERROR_DISK_FULL;
        done += wrote;
    }
    return ERROR_SUCCESS;
}

// The temporary file of a save, written through its handle a buffer at a time.
class HandleWriter : public BufferedFileWriter {
  public:
    HandleWriter(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}

  private:
    void WriteOut(const char* data, size_t size) override {
        const DWORD code = WriteAll(handle_, std::string(data, size), nullptr);
        if (code != ERROR_SUCCESS) throw RunError(kDeviceIoError, Why(name_, code));
    }

    HANDLE handle_;
    std::string name_;
};

// `path` itself opened as CreateFileW would with `access`, `share` and `disposition`, when it
// is an ordinary file on disk: a link (a reparse point) is opened as itself and refused, never
// followed, and a device or pipe is refused. Errors name the file as `name`.
HANDLE OpenRegularHandle(const std::string& path, const std::string& name, DWORD access,
                         DWORD share, DWORD disposition) {
    if (windows::IsReservedName(LastPart(path)))
        throw RunError(kPathAccessError, name + ": a name Windows reserves");
    HANDLE handle =
        ::CreateFileW(windows::WidePath(path).c_str(), access, share, nullptr, disposition,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (Missing(code) && disposition == OPEN_EXISTING) throw RunError(kFileNotFound, name);
        throw RunError(kPathAccessError, Why(name, code));
    }
    std::string what;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            if (!::GetFileInformationByHandle(handle, &info))
                what = "unknown";
            else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                what = "a symbolic link";
            else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                what = "a directory";
            break;
        }
        case FILE_TYPE_CHAR:
            what = "a device";
            break;
        case FILE_TYPE_PIPE:
            what = kFifoKindName;
            break;
        default:
            what = "unknown";
            break;
    }
    if (!what.empty()) {
        ::CloseHandle(handle);
        throw RunError(kPathAccessError, name + ": not a regular file (" + what + ")");
    }
    return handle;
}

}  // namespace

std::unique_ptr<FileReader> OpenRegularFile(const std::string& path, const std::string& name) {
    HANDLE handle =
        OpenRegularHandle(path, name, GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    return std::make_unique<HandleReader>(handle, name);
}

void CheckSystemFileName(const std::string& name) {
    windows::CheckNotReservedName(name);
}

// Windows sends no signal for a file grown past a limit: there is nothing to hold.
struct FileSizeSignalIgnored::Saved {};

FileSizeSignalIgnored::FileSizeSignalIgnored() : saved_(std::make_unique<Saved>()) {}

FileSizeSignalIgnored::~FileSizeSignalIgnored() = default;

std::optional<std::string> Files::Match(const std::string& name) const {
    // Names are looked up without regard to case here anyway: the name on disk is the one
    // wanted, so the directory is asked, the exact name first.
    std::string want = LowerName(name);
    std::vector<std::string> names = DirectoryNames(dir_);
    std::sort(names.begin(), names.end());
    if (std::find(names.begin(), names.end(), name) != names.end() && IsRegularFile(PathOf(name)))
        return name;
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
    HANDLE handle = ::CreateFileW(windows::WidePath(PathOf(*found)).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw RunError(kPathAccessError, name);
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        throw RunError(kPathAccessError, name);
    }
    if (auto stamp = StampOfHandle(handle)) Remember(name, *stamp);
    return std::make_unique<HandleReader>(handle, name);
}

bool Files::SaveStreamed(const std::string& name,
                         const std::function<void(FileWriter&)>& write) const {
    const std::string target = Match(name).value_or(name);
    const std::string path = PathOf(target);
    const std::optional<Stamp> old = StampOfPath(path);
    const bool replacing = old.has_value();
    if (replacing && question_) {
        auto it = seen_.find(LowerName(name));
        if (it != seen_.end() && it->second != *old && !question_(target)) return false;
    }
    RemoveStaleTemporaries();
    // Created afresh under a name nothing else holds, shared with no one while it is written.
    std::wstring tmp;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kTemporaryAttempts && handle == INVALID_HANDLE_VALUE;
         ++attempt) {
        tmp = windows::WidePath(
            PathOf(TemporaryName(target, static_cast<long>(::GetCurrentProcessId()), attempt)));
        handle = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            code = ::GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) throw RunError(kPathAccessError, Why(name, code));
    try {
        HandleWriter out(handle, name);
        write(out);
        out.Flush();
    } catch (...) {
        ::CloseHandle(handle);
        ::DeleteFileW(tmp.c_str());
        throw;
    }
    code = ::FlushFileBuffers(handle) ? ERROR_SUCCESS : ::GetLastError();
    const std::optional<Stamp> written = StampOfHandle(handle);
    ::CloseHandle(handle);
    if (code != ERROR_SUCCESS) {
        ::DeleteFileW(tmp.c_str());
        throw RunError(kDeviceIoError, Why(name, code));
    }
    // A replaced file keeps its attributes and its access list; a new one takes what the
    // directory gives.
    const std::wstring wide = windows::WidePath(path);
    bool moved = false;
    if (replacing) {
        moved = ::ReplaceFileW(wide.c_str(), tmp.c_str(), nullptr, 0, nullptr, nullptr) != 0;
        if (!moved) code = ::GetLastError();
    }
    if (!moved && (!replacing || Missing(code))) {
        moved = ::MoveFileExW(tmp.c_str(), wide.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!moved) code = ::GetLastError();
    }
    if (!moved) {
        ::DeleteFileW(tmp.c_str());
        throw RunError(kPathAccessError, Why(name, code));
    }
    // What the file is now under its name: a replace may take the old file's times with its
    // attributes.
    if (auto now = StampOfPath(path))
        Remember(name, *now);
    else if (written)
        Remember(name, *written);
    return true;
}

void Files::Append(const std::string& name, const std::string& contents) const {
    HANDLE handle = OpenRegularHandle(PathOf(name), name,
                                      FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    LARGE_INTEGER start{};
    const bool sized = ::GetFileSizeEx(handle, &start) != 0;
    // Every piece goes to the end of the file as it is when the piece is written.
    OVERLAPPED atEnd{};
    DWORD code = WriteAll(handle, contents, &atEnd);
    if (code == ERROR_SUCCESS && !::FlushFileBuffers(handle)) code = ::GetLastError();
    // A part written before the failure is cut off again, so the file never ends in half a
    // piece; at best: the failure reported is the write's.
    if (code != ERROR_SUCCESS && sized) {
        if (::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) ::SetEndOfFile(handle);
    }
    ::CloseHandle(handle);
    if (code != ERROR_SUCCESS) throw RunError(kDeviceIoError, Why(name, code));
}

bool Files::Remove(const std::string& name) const {
    if (::DeleteFileW(windows::WidePath(PathOf(name)).c_str())) return true;
    const DWORD code = ::GetLastError();
    if (Missing(code)) return false;
    throw RunError(kPathAccessError, Why(name, code));
}

bool Files::Rename(const std::string& from, const std::string& to) const {
    if (::MoveFileExW(windows::WidePath(PathOf(from)).c_str(),
                      windows::WidePath(PathOf(to)).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = ::GetLastError();
    if (Missing(code)) return false;
    throw RunError(kPathAccessError, Why(from, code));
}

// A temporary file whose process is gone was left by a save that was killed: it is removed.
// One of a process that still runs, or that this user may not ask about, is kept, and so is
// every other name.
void Files::RemoveStaleTemporaries() const {
    const long self = static_cast<long>(::GetCurrentProcessId());
    for (const auto& n : DirectoryNames(dir_)) {
        auto pid = TemporaryOwner(n);
        if (!pid || *pid == self) continue;
        HANDLE process =
            ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(*pid));
        if (process) {
            ::CloseHandle(process);
            continue;
        }
        if (::GetLastError() == ERROR_INVALID_PARAMETER)
            ::DeleteFileW(windows::WidePath(PathOf(n)).c_str());
    }
}

}  // namespace vtr::platform
