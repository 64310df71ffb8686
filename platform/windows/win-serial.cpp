#include "platform/windows/win-serial.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/windows/wide-text.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

constexpr double kDsrWait = 1.0;  // DSR must come within this after the open and each write
constexpr DWORD kWriteStallMillis = 5000;  // a device that takes no byte for this long has stopped
constexpr size_t kReadChunk = 4096;        // what one read takes at most
constexpr DWORD kWriteChunk = 65536;
constexpr size_t kDiscardReadLimit = 65536;  // what a discard reads at most before it purges
constexpr double kWaitSlice = 0.25;          // a wait for input asks after the device this often

double Now() {
    return static_cast<double>(::GetTickCount64()) / 1000.0;
}

// Milliseconds for a wait, rounded up so that a wait never ends early; below MAXDWORD, which
// the time-outs of a port take as "none".
DWORD Millis(double seconds) {
    if (seconds <= 0) return 0;
    const double ms = std::ceil(seconds * 1000);
    return ms >= static_cast<double>(MAXDWORD - 1) ? MAXDWORD - 1 : static_cast<DWORD>(ms);
}

std::string Why(const std::string& what, DWORD code) {
    return what + ": " + windows::SystemMessage(code);
}

// The speeds the option text may name, as on the other systems.
void CheckSpeed(int speed) {
    static const int kSpeeds[] = {110,  300,   600,   1200,  2400,   4800,
                                  9600, 19200, 38400, 57600, 115200, 230400};
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) == std::end(kSpeeds))
        throw RunError(kIllegalFunctionCall, "no such speed: " + std::to_string(speed));
}

// Raw bytes at the speed and format of the options: no flow control of either kind, no
// character replaced or dropped, errors on the line not stopping the port. Carrier is never
// waited for. DTR is raised, RTS raised unless "rs" says otherwise.
void ApplyFormat(DCB& dcb, const PortOptions& o) {
    CheckSpeed(o.speed);
    dcb.BaudRate = static_cast<DWORD>(o.speed);
    dcb.ByteSize = static_cast<BYTE>(o.dataBits);
    dcb.StopBits = o.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    switch (o.parity) {
        case 'e':
            dcb.Parity = EVENPARITY;
            break;
        case 'o':
            dcb.Parity = ODDPARITY;
            break;
        case 'm':
            dcb.Parity = MARKPARITY;
            break;
        case 's':
            dcb.Parity = SPACEPARITY;
            break;
        default:
            dcb.Parity = NOPARITY;
            break;
    }
    dcb.fBinary = TRUE;
    dcb.fParity = o.parity != 'n';
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = o.rs ? RTS_CONTROL_DISABLE : RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
}

// What one character takes on the line, in whole milliseconds (at least 1): start bit, data,
// parity, stop bits.
DWORD MillisPerCharacter(const PortOptions& o) {
    const int bits = 1 + o.dataBits + (o.parity != 'n' ? 1 : 0) + o.stopBits;
    return std::max<DWORD>(1, static_cast<DWORD>(std::ceil(bits * 1000.0 / o.speed)));
}

class WinPort : public SerialPort {
  public:
    WinPort(HANDLE handle, PortOptions options, std::string name)
        : handle_(handle), options_(options), name_(std::move(name)) {}
    ~WinPort() override { Close(); }
    WinPort(const WinPort&) = delete;
    WinPort& operator=(const WinPort&) = delete;

    // The time-outs the port starts with: a write that makes no progress for the stall limit
    // ends (beyond what its own bytes take on the line), a read returns at once.
    void SetStartTimeouts() {
        timeouts_ = COMMTIMEOUTS{};
        timeouts_.ReadIntervalTimeout = MAXDWORD;
        timeouts_.WriteTotalTimeoutMultiplier = MillisPerCharacter(options_);
        timeouts_.WriteTotalTimeoutConstant = kWriteStallMillis;
        if (!::SetCommTimeouts(handle_, &timeouts_))
            throw RunError(kDeviceIoError, Why(name_ + ": time-outs", ::GetLastError()));
        readWait_ = 0;
    }

    // A port whose modem lines cannot be read (GetCommModemStatus fails) has DSR present.
    bool DsrPresent() const {
        DWORD status = 0;
        if (!::GetCommModemStatus(handle_, &status)) return true;
        return (status & MS_DSR_ON) != 0;
    }

    void CheckDsr() {
        if (options_.ds) return;
        const double end = Now() + kDsrWait;
        while (!DsrPresent()) {
            if (Now() >= end) throw RunError(kDeviceTimeout, name_ + ": DSR not present");
            ::Sleep(10);
        }
    }

    // Raises or lowers DTR or RTS; a port that cannot set them counts as having them set.
    void SetLine(DWORD function) { ::EscapeCommFunction(handle_, function); }

    void Write(const std::vector<uint8_t>& bytes) override {
        CheckOpen();
        CheckDsr();
        size_t done = 0;
        while (done < bytes.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kWriteChunk));
            DWORD written = 0;
            if (!::WriteFile(handle_, bytes.data() + done, chunk, &written, nullptr))
                throw RunError(kDeviceIoError, Why(name_ + ": write", ::GetLastError()));
            // The write time-out ended a write that took nothing: the device has stopped.
            if (written == 0) throw RunError(kDeviceTimeout, name_ + ": output does not drain");
            done += written;
        }
        // Waits until the bytes have left the port, as tcdrain does.
        if (!::FlushFileBuffers(handle_))
            throw RunError(kDeviceIoError, Why(name_ + ": drain", ::GetLastError()));
    }

    bool WaitReadable(double timeoutSeconds) override {
        CheckOpen();
        if (!pending_.empty()) return true;
        // A read of one byte returns as soon as that byte is there; it is kept for
        // ReadAvailable, which takes the rest without waiting. (The time-outs that Windows
        // documents as "return with the first byte" are not kept by every implementation:
        // wine waits them out.) The wait goes in slices, so that a device that goes away
        // during a long wait is noticed within one slice, as poll notices a hang-up.
        const double end = Now() + timeoutSeconds;
        for (;;) {
            const double left = end - Now();
            SetReadWait(Millis(left < kWaitSlice ? left : kWaitSlice));
            ReadInto(pending_, 1);
            if (!pending_.empty()) return true;
            CheckPresent();
            if (Now() >= end) return false;
        }
    }

    std::vector<uint8_t> ReadAvailable(size_t maxBytes) override {
        CheckOpen();
        const size_t kept = std::min(maxBytes, pending_.size());
        std::vector<uint8_t> out(pending_.begin(), pending_.begin() + static_cast<long>(kept));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(kept));
        if (out.size() < maxBytes) {
            SetReadWait(0);
            ReadInto(out, maxBytes - out.size());
        }
        if (out.empty()) CheckPresent();
        return out;
    }

    // Reads what the port holds (the byte a wait kept first), then purges what is still
    // queued; a far end that does not stop sending is cut off after kDiscardReadLimit, the
    // rest counted from what ClearCommError says is queued.
    Discarded Discard() override {
        CheckOpen();
        Discarded out;
        out.Take(pending_.data(), pending_.size());
        pending_.clear();
        SetReadWait(0);
        std::vector<uint8_t> chunk;
        while (out.count < kDiscardReadLimit) {
            chunk.clear();
            ReadInto(chunk, kReadChunk);
            if (chunk.empty()) break;
            out.Take(chunk.data(), chunk.size());
        }
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(handle_, &errors, &status))
            throw RunError(kDeviceIoError, Why(name_ + ": device gone", ::GetLastError()));
        out.count += status.cbInQue;
        if (!::PurgeComm(handle_, PURGE_RXCLEAR))
            throw RunError(kDeviceIoError, Why(name_ + ": discard", ::GetLastError()));
        return out;
    }

    // Set once the port is configured as ours; before that, closing leaves the lines alone.
    void TakeOwnership() { owned_ = true; }

    void Close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        if (owned_) {
            // Errors are of no use here: the port is being given up either way. With "dt" DTR
            // is left raised; whether it stays so after the close is the driver's to decide.
            ::EscapeCommFunction(handle_, CLRRTS);
            if (!options_.dt) ::EscapeCommFunction(handle_, CLRDTR);
        }
        ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        pending_.clear();
    }

  private:
    void CheckOpen() const {
        if (handle_ == INVALID_HANDLE_VALUE)
            throw RunError(kIllegalFunctionCall, name_ + ": port is closed");
    }

    // The read time-outs for a wait of `millis`: a read returns when it has all it asked for or
    // when the time has passed; with 0 it returns at once with what is waiting.
    void SetReadWait(DWORD millis) {
        if (millis == readWait_) return;
        timeouts_.ReadIntervalTimeout = millis == 0 ? MAXDWORD : 0;
        timeouts_.ReadTotalTimeoutMultiplier = 0;
        timeouts_.ReadTotalTimeoutConstant = millis;
        if (!::SetCommTimeouts(handle_, &timeouts_))
            throw RunError(kDeviceIoError, Why(name_ + ": time-outs", ::GetLastError()));
        readWait_ = millis;
    }

    // A read that finds nothing does not tell a quiet line from a device that has gone (a
    // cable unplugged, the far end of a pseudo-terminal closed): the port's status does.
    // Asking for it also clears the line errors it holds, which would otherwise pile up.
    void CheckPresent() {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(handle_, &errors, &status))
            throw RunError(kDeviceIoError, Why(name_ + ": device gone", ::GetLastError()));
    }

    // One read of at most `maxBytes`, added to the end of `out`.
    void ReadInto(std::vector<uint8_t>& out, size_t maxBytes) {
        const size_t start = out.size();
        const DWORD want = static_cast<DWORD>(std::min<size_t>(maxBytes, kReadChunk));
        out.resize(start + want);
        DWORD got = 0;
        if (!::ReadFile(handle_, out.data() + start, want, &got, nullptr)) {
            const DWORD code = ::GetLastError();
            out.resize(start);
            throw RunError(kDeviceIoError, Why(name_ + ": read", code));
        }
        out.resize(start + got);
    }

    HANDLE handle_;
    PortOptions options_;
    std::string name_;
    bool owned_ = false;
    COMMTIMEOUTS timeouts_{};
    DWORD readWait_ = MAXDWORD;     // the wait the read time-outs are set for; MAXDWORD: not set
    std::vector<uint8_t> pending_;  // the byte read while waiting, not yet taken
};

}  // namespace

std::wstring SerialDevicePath(const std::string& device) {
    const std::wstring wide = windows::Widen(device);
    if (wide.rfind(L"\\\\.\\", 0) == 0) return wide;
    return L"\\\\.\\" + wide;
}

std::unique_ptr<SerialPort> WinSerial::Open(const PortOptions& options) {
    if (options.port < 1 || options.port > 4) throw RunError(kIllegalFunctionCall, "no such port");
    const std::string& device = devices_[options.port - 1];
    const std::string name = "COM" + std::to_string(options.port) + " (" + device + ")";
    // No sharing: while the port is open no other program can open it.
    HANDLE handle = ::CreateFileW(SerialDevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION)
            throw RunError(kDeviceUnavailable, name + ": in use by another program");
        throw RunError(kDeviceUnavailable, Why(name, code));
    }
    // From here the handle belongs to the port, which closes it on every path.
    auto port = std::make_unique<WinPort>(handle, options, name);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb))
        throw RunError(kDeviceUnavailable, Why(name + ": not a serial device", ::GetLastError()));
    port->TakeOwnership();
    ApplyFormat(dcb, options);
    if (!::SetCommState(handle, &dcb))
        throw RunError(kDeviceIoError, Why(name + ": settings", ::GetLastError()));
    port->SetStartTimeouts();
    // Output left from before is dropped; what was received is for the caller to discard, so
    // that it can be shown.
    ::PurgeComm(handle, PURGE_TXABORT | PURGE_TXCLEAR);
    port->SetLine(SETDTR);
    port->SetLine(options.rs ? CLRRTS : SETRTS);
    port->CheckDsr();
    return port;
}

}  // namespace vtr::platform
