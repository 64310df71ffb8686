#include "platform/posix/posix-serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/errors.h"

namespace vtr::platform {

namespace {

constexpr double kDsrWait = 1.0;        // DSR must come within this after the open and each write
constexpr double kWriteStallLimit = 5;  // a device that takes no byte for this long has stopped
constexpr size_t kDiscardReadLimit = 65536;  // what a discard reads at most before it flushes

double Now() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int Millis(double seconds) {
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000));
}

std::string Why(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

speed_t SpeedCode(int speed) {
    static const struct {
        int speed;
        speed_t code;
    } kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},       {1200, B1200},
                   {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
                   {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& s : kSpeeds)
        if (s.speed == speed) return s.code;
    throw RunError(kIllegalFunctionCall, "no such speed: " + std::to_string(speed));
}

// The modem lines. A device that has none to report or set (ENOTTY on a pseudo-terminal,
// EINVAL on some adapters) counts as having them present.
bool NoModemLines(int err) {
    return err == ENOTTY || err == EINVAL;
}

void SetLines(int fd, int lines, bool on, const std::string& name) {
    int bits = lines;
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 || NoModemLines(errno)) return;
    throw RunError(kDeviceIoError, Why(name + ": modem lines"));
}

bool DsrPresent(int fd, const std::string& name) {
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) == 0) return bits & TIOCM_DSR;
    if (NoModemLines(errno)) return true;
    throw RunError(kDeviceIoError, Why(name + ": modem lines"));
}

void ApplyFormat(struct termios& t, const PortOptions& o) {
    ::cfmakeraw(&t);
    speed_t code = SpeedCode(o.speed);
    ::cfsetispeed(&t, code);
    ::cfsetospeed(&t, code);
    t.c_cflag &=
        ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[o.dataBits - 5] | CREAD | CLOCAL;  // carrier is never waited for
    if (o.stopBits == 2) t.c_cflag |= CSTOPB;
    switch (o.parity) {
        case 'e':
            t.c_cflag |= PARENB;
            break;
        case 'o':
            t.c_cflag |= PARENB | PARODD;
            break;
        case 'm':
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 's':
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
    }
    // Without "dt" the last close drops DTR; with it DTR stays raised for the cable.
    if (!o.dt) t.c_cflag |= HUPCL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

class PosixPort : public SerialPort {
  public:
    PosixPort(int fd, PortOptions options, std::string name)
        : fd_(fd), options_(options), name_(std::move(name)) {}
    ~PosixPort() override { Close(); }

    void CheckDsr() {
        if (options_.ds) return;
        double end = Now() + kDsrWait;
        while (!DsrPresent(fd_, name_)) {
            if (Now() >= end) throw RunError(kDeviceTimeout, name_ + ": DSR not present");
            struct timespec ts {
                0, 10'000'000
            };
            ::nanosleep(&ts, nullptr);
        }
    }

    void Write(const std::vector<uint8_t>& bytes) override {
        CheckOpen();
        CheckDsr();
        size_t done = 0;
        double stalledSince = Now();
        while (done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                stalledSince = Now();
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) throw RunError(kDeviceIoError, Why(name_ + ": write"));
            double left = stalledSince + kWriteStallLimit - Now();
            if (left <= 0) throw RunError(kDeviceTimeout, name_ + ": output does not drain");
            struct pollfd p {
                fd_, POLLOUT, 0
            };
            if (::poll(&p, 1, Millis(left)) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                throw RunError(kDeviceIoError, name_ + ": device gone");
        }
        while (::tcdrain(fd_) != 0) {
            if (errno != EINTR) throw RunError(kDeviceIoError, Why(name_ + ": drain"));
        }
    }

    bool WaitReadable(double timeoutSeconds) override {
        CheckOpen();
        double end = Now() + timeoutSeconds;
        for (;;) {
            struct pollfd p {
                fd_, POLLIN, 0
            };
            int r = ::poll(&p, 1, Millis(end - Now()));
            if (r < 0 && errno == EINTR) {
                if (Now() >= end) return false;
                continue;
            }
            if (r < 0) throw RunError(kDeviceIoError, Why(name_ + ": poll"));
            if (r == 0) return false;
            if (p.revents & POLLIN) return true;  // a hang-up behind the data shows in the read
            throw RunError(kDeviceIoError, name_ + ": device gone");
        }
    }

    std::vector<uint8_t> ReadAvailable(size_t maxBytes) override {
        CheckOpen();
        std::vector<uint8_t> out(maxBytes);
        out.resize(ReadSome(out.data(), maxBytes));
        return out;
    }

    // Reads what the line discipline holds, then flushes what is still on its way in; a far
    // end that does not stop sending is cut off after kDiscardReadLimit, the rest counted.
    Discarded Discard() override {
        CheckOpen();
        Discarded out;
        uint8_t chunk[4096];
        while (out.count < kDiscardReadLimit) {
            const size_t n = ReadSome(chunk, sizeof chunk);
            if (n == 0) break;
            out.Take(chunk, n);
        }
        int rest = 0;
        if (::ioctl(fd_, FIONREAD, &rest) == 0 && rest > 0) out.count += static_cast<size_t>(rest);
        if (::tcflush(fd_, TCIFLUSH) != 0) throw RunError(kDeviceIoError, Why(name_ + ": discard"));
        return out;
    }

    // Set once the port is ours alone; before that, closing leaves the lines to their owner.
    void TakeOwnership() { owned_ = true; }

    void Close() override {
        if (fd_ < 0) return;
        if (owned_) {
            // Errors are of no use here: the port is being given up either way.
            int lines = options_.dt ? TIOCM_RTS : TIOCM_RTS | TIOCM_DTR;
            ::ioctl(fd_, TIOCMBIC, &lines);
            ::ioctl(fd_, TIOCNXCL);
        }
        ::close(fd_);
        fd_ = -1;
    }

  private:
    void CheckOpen() const {
        if (fd_ < 0) throw RunError(kIllegalFunctionCall, name_ + ": port is closed");
    }

    // One read without blocking of at most maxBytes into `into`; 0 when nothing waits.
    size_t ReadSome(uint8_t* into, size_t maxBytes) {
        struct pollfd p {
            fd_, POLLIN, 0
        };
        ::poll(&p, 1, 0);
        ssize_t n = ::read(fd_, into, maxBytes);
        if (n > 0) return static_cast<size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw RunError(kDeviceIoError, Why(name_ + ": read"));
        // A raw port reads 0 when nothing waits; when poll said there was something, the
        // device has gone (end of file), as after a hang-up.
        if ((n == 0 && (p.revents & POLLIN)) || (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            throw RunError(kDeviceIoError, name_ + ": device gone");
        return 0;
    }

    int fd_;
    PortOptions options_;
    std::string name_;
    bool owned_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> PosixSerial::Open(const PortOptions& options) {
    if (options.port < 1 || options.port > 4) throw RunError(kIllegalFunctionCall, "no such port");
    const std::string& path = devices_[options.port - 1];
    std::string name = "COM" + std::to_string(options.port) + " (" + path + ")";
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
        throw RunError(denied ? kPathAccessError : kDeviceUnavailable, Why(name));
    }
    // From here the descriptor belongs to the port, which closes it on every path.
    auto port = std::make_unique<PosixPort>(fd, options, name);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw RunError(kDeviceUnavailable, name + ": in use by another program");
    struct termios t {};
    if (::tcgetattr(fd, &t) != 0)
        throw RunError(kDeviceUnavailable, Why(name + ": not a serial device"));
    if (::ioctl(fd, TIOCEXCL) != 0)
        throw RunError(kDeviceUnavailable, Why(name + ": exclusive use"));
    port->TakeOwnership();
    ApplyFormat(t, options);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) throw RunError(kDeviceIoError, Why(name + ": settings"));
    // Output left from before is dropped; what was received is for the caller to discard, so
    // that it can be shown.
    ::tcflush(fd, TCOFLUSH);
    SetLines(fd, TIOCM_DTR, true, name);
    // Linux raises RTS with DTR on every open; "rs" wants it low.
    SetLines(fd, TIOCM_RTS, !options.rs, name);
    port->CheckDsr();
    return port;
}

}  // namespace vtr::platform
