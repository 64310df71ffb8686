/*
 * Both openers yield one kind of object: a non-blocking descriptor, plus a second one that only a
 * pseudo-terminal has. Since reads and writes do not block, waiting is left to poll: in
 * WaitReadable before a Read, and in Write between its calls of WriteSome. A line with nothing to
 * give or no room thus shows as zero bytes, while other read and write errors are thrown as
 * RunErrors.
 */
#include "platform/posix/raw-line.h"

#include <fcntl.h>
#include <poll.h>
#if __has_include(<pty.h>)
#include <pty.h>  // openpty: Linux
#else
#include <util.h>  // openpty: macOS and the BSDs
#endif
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/errors.h"

namespace vtr::platform {

namespace {

speed_t SpeedCode(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            throw RunError(kIllegalFunctionCall, "unsupported speed " + std::to_string(baud));
    }
}

// On a descriptor that is no terminal the baud is not looked at, so SpeedCode can throw only for a
// real terminal.
void MakeRaw(int fd, int baud) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;  // not a terminal: nothing to set
    ::cfmakeraw(&t);
    // CLOCAL ignores the carrier line, which a plain cable may not drive; CREAD turns the receiver
    // on.
    t.c_cflag |= CLOCAL | CREAD;
    // With both at 0 a read returns at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // Baud 0, as OpenPty passes it, keeps the present speed. It must not reach termios as a speed,
    // where B0 means hang up.
    if (baud) {
        ::cfsetispeed(&t, SpeedCode(baud));
        ::cfsetospeed(&t, SpeedCode(baud));
    }
    ::tcsetattr(fd, TCSANOW, &t);
}

int ErrorNumberOf(int err) {
    return (err == EACCES || err == EPERM) ? kPathAccessError : kDeviceUnavailable;
}

}  // namespace

std::unique_ptr<RawLine> RawLine::OpenPty() {
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw RunError(kDeviceUnavailable, std::string("openpty: ") + std::strerror(errno));
    MakeRaw(slave, 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<RawLine>(new RawLine(master, slave, name));
}

std::unique_ptr<RawLine> RawLine::OpenDevice(const std::string& path, int baud) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw RunError(ErrorNumberOf(errno), path + ": " + std::strerror(errno));
    // No RawLine owns the descriptor yet, so when SpeedCode throws, as for 110 baud, it has to be
    // closed here.
    try {
        MakeRaw(fd, baud);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return std::unique_ptr<RawLine>(new RawLine(fd, -1, path));
}

RawLine::~RawLine() {
    ::close(fd_);
    if (slaveFd_ >= 0) ::close(slaveFd_);
}

bool RawLine::WaitReadable(double timeoutSeconds) {
    pollfd p{fd_, POLLIN, 0};
    // Rounded up, so that a short wait such as 0.0004 s becomes 1 ms and not a poll without
    // waiting; -1 is poll's "no limit".
    int ms = timeoutSeconds < 0 ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
    int n = ::poll(&p, 1, ms);
    if (n <= 0) return false;
    // A hang-up (POLLHUP) does not throw here: the result is true, and bytes still waiting can be
    // read.
    if (p.revents & (POLLERR | POLLNVAL)) throw RunError(kDeviceIoError, path_ + ": line gone");
    return true;
}

std::vector<uint8_t> RawLine::Read(size_t maxBytes) {
    std::vector<uint8_t> buf(maxBytes);
    ssize_t n = ::read(fd_, buf.data(), buf.size());
    if (n < 0) {
        // Nothing waiting, or a signal came first: neither is an error, and the caller may simply
        // try again.
        if (errno == EAGAIN || errno == EINTR) return {};
        throw RunError(kDeviceIoError, path_ + ": " + std::strerror(errno));
    }
    buf.resize(static_cast<size_t>(n));
    return buf;
}

size_t RawLine::WriteSome(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return 0;
        throw RunError(kDeviceIoError, path_ + ": " + std::strerror(errno));
    }
    return static_cast<size_t>(n);
}

void RawLine::Write(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        done += WriteSome(bytes.data() + done, bytes.size() - done);
        // Room is awaited for at most 1 second at a time, then the write is tried again. A
        // time-out or a signal is no error, so Write itself sets no limit on the total wait.
        if (done < bytes.size()) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) < 0 && errno != EINTR)
                throw RunError(kDeviceIoError, path_ + ": " + std::strerror(errno));
        }
    }
}

}  // namespace vtr::platform
