// The POSIX serial port over a pseudo-terminal pair: the program opens the device side, the
// test plays the cable's far end on the other.
#include "platform/posix/posix-serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#if __has_include(<pty.h>)
#include <pty.h>  // openpty: Linux
#else
#include <util.h>  // openpty: macOS and the BSDs
#endif
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/errors.h"

namespace vtr::platform {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The number of the RunError that f throws, or 0 when it throws nothing. Other exceptions pass
// through and fail the test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.number();
    }
    return 0;
}

class PtySerial : public ::testing::Test {
  protected:
    void SetUp() override {
        int slave = -1;
        char name[256];
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        ::close(slave);  // the program opens the device by its name
        device = name;
        // COM1, COM3 and COM4 lead to one device, so a second open can find it busy; COM2 leads to
        // a path that does not exist.
        serial = std::make_unique<PosixSerial>(
            std::array<std::string, 4>{device, "/nonexistent/ttyVTR", device, device});
    }
    void TearDown() override {
        // A test that closes the master itself sets it to -1, or the descriptor would be closed
        // twice.
        if (master >= 0) ::close(master);
    }
    std::unique_ptr<SerialPort> Open(const std::string& text) {
        return serial->Open(ParsePortOptions(text));
    }
    // Collects what the port wrote until want bytes are there or 2 seconds have passed. It may
    // return fewer, so a lost byte shows as a failed comparison and not as a hang.
    std::string ReadFar(size_t want) {
        std::string out;
        auto start = Clock::now();
        while (out.size() < want && Since(start) < 2) {
            struct pollfd p {
                master, POLLIN, 0
            };
            // Short waits of 100 ms bring the loop back to its 2-second limit even when nothing
            // arrives.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

    void WriteFar(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the far end wrote, once it has come through: its first byte seen, then a moment.
    void LetArrive(SerialPort& port) {
        ASSERT_TRUE(port.WaitReadable(1.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    int master = -1;
    std::string device;
    std::unique_ptr<PosixSerial> serial;
};

TEST_F(PtySerial, OpensRawAtTheSpeedAndFormatOfTheOptionText) {
    // A pseudo-terminal keeps the speed, the stop bits and HUPCL; it forces 8 bits, no parity.
    struct Case {
        std::string text;
        speed_t speed;
        bool twoStops, hangUpOnClose;
    };
    // The last column is the reverse of "dt": without it ApplyFormat sets HUPCL, so that the last
    // close drops DTR.
    const Case cases[] = {
        {"COM1:9600,n,8,1,rs,cs,ds,dt", B9600, false, false},
        {"COM1:9600,n,8,1,rs,cs,ds", B9600, false, true},
        {"COM3:19200,e,7,2,ds", B19200, true, true},
        {"COM4:1200,o,8,1,ds,dt", B1200, false, false},
    };
    for (const Case& c : cases) {
        // The port closes at the end of each pass. Were it kept, the next case would find the same
        // device busy.
        auto port = Open(c.text);
        int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);  // to look, as root may
        struct termios t {};
        if (fd < 0) GTEST_SKIP() << "exclusive open keeps the test from looking at the settings";
        ::tcgetattr(fd, &t);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.text;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops) << c.text;
        EXPECT_EQ((t.c_cflag & HUPCL) != 0, c.hangUpOnClose) << c.text;
        // Raw mode: no line editing, echo or signal characters on input, and no newline
        // translation on output.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.text;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.text;
    }
    EXPECT_EQ(ErrorOf([&] { Open("COM1:12345,n,8,1,ds"); }), kIllegalFunctionCall);
}

TEST_F(PtySerial, BytesBothWaysUnchanged) {
    // Without "ds" DSR is needed: a pseudo-terminal has no modem lines, which count as present.
    auto start = Clock::now();
    auto port = Open("COM1:9600,n,8,1,rs,cs");
    // The wait for DSR lasts up to 1 second and then throws. Less than half of that shows that the
    // missing lines were taken as present at the first look.
    EXPECT_LT(Since(start), 0.5);
    // Bytes that a line not set raw would alter or swallow: a newline gains a carriage return on
    // output, 0x11 and 0x13 act as flow control, and 0x03 raises an interrupt.
    const std::vector<uint8_t> frame = {0x02, 'R', '\n', '\r', 0x11, 0x13, 0xFF, 0x03};
    port->Write(frame);
    EXPECT_EQ(ReadFar(frame.size()), std::string(frame.begin(), frame.end()));

    // The literal is split because a hex escape takes every hex digit that follows: "\x027" would
    // be one escape, not 0x02 and '7'.
    const std::string reply =
        "\x02"
        "7\r\n\x11\x13\xFF\x03";
    ASSERT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    std::string got;
    // The reply has 8 bytes and a read takes at most 3, so at least three reads are needed; what
    // one leaves must still be there for the next. A wait of 1 second without data ends the loop.
    while (got.size() < reply.size() && port->WaitReadable(1.0)) {
        auto chunk = port->ReadAvailable(3);
        EXPECT_LE(chunk.size(), 3u);
        got.append(chunk.begin(), chunk.end());
    }
    EXPECT_EQ(got, reply);
    // On a line that is still open, an empty read must come back as an empty vector, not as the
    // "device gone" error.
    EXPECT_TRUE(port->ReadAvailable(64).empty()) << "nothing more waits";
}

TEST_F(PtySerial, WaitReadableReturnsWhenDataArrivesAndOnTimeOut) {
    auto port = Open("COM1:9600,n,8,1,rs,cs,ds,dt");
    auto start = Clock::now();
    EXPECT_FALSE(port->WaitReadable(0.3));
    EXPECT_GE(Since(start), 0.28);
    EXPECT_LT(Since(start), 1.0);

    auto far = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return ::write(master, "\x03", 1);
    });
    start = Clock::now();
    EXPECT_TRUE(port->WaitReadable(3.0));
    EXPECT_LT(Since(start), 2.0);  // at the byte, well short of the time-out
    EXPECT_EQ(far.get(), 1);
    EXPECT_EQ(port->ReadAvailable(16), std::vector<uint8_t>{0x03});
}

TEST_F(PtySerial, DiscardThrowsAwayWhatWaitsAndNothingThatComesAfter) {
    // Written before the open, while another holds the device (a device nobody holds loses
    // its input): the open keeps it for the discard.
    int holder = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    struct termios raw {};
    ::tcgetattr(holder, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(holder, TCSANOW, &raw);
    const std::string early =
        "\x02"
        "7\x03";
    WriteFar(early);
    auto port = Open("COM1:9600,n,8,1,rs,cs,ds,dt");
    ::close(holder);
    LetArrive(*port);
    Discarded thrown = port->Discard();
    EXPECT_EQ(std::string(thrown.bytes.begin(), thrown.bytes.end()), early);
    EXPECT_EQ(thrown.count, early.size());
    EXPECT_FALSE(port->WaitReadable(0.2)) << "nothing of it is left to read";

    // A late answer while the port is open, then the answer to the next frame.
    const std::string late(300, 'L'), reply =
                                          "\x02"
                                          "0\x03";
    WriteFar(late);
    LetArrive(*port);
    thrown = port->Discard();
    EXPECT_EQ(std::string(thrown.bytes.begin(), thrown.bytes.end()), late);
    EXPECT_EQ(thrown.count, late.size());
    WriteFar(reply);
    std::string got;
    while (got.size() < reply.size() && port->WaitReadable(1.0)) {
        auto chunk = port->ReadAvailable(64);
        got.append(chunk.begin(), chunk.end());
    }
    EXPECT_EQ(got, reply);
    EXPECT_EQ(port->Discard().count, 0u) << "nothing waits";
}

TEST_F(PtySerial, MissingOrBusyDeviceIsUnavailable) {
    EXPECT_EQ(ErrorOf([&] { Open("COM2:9600,n,8,1,ds"); }), kDeviceUnavailable);
    auto first = Open("COM1:9600,n,8,1,ds");
    // Whether the system refuses the open itself (TIOCEXCL) or lets it through and the flock
    // fails, as it can for root, the error is the same.
    EXPECT_EQ(ErrorOf([&] { Open("COM3:9600,n,8,1,ds"); }), kDeviceUnavailable)
        << "same device, second open";
    first->Close();
    // The object first still exists here: Close alone must give up the lock and the exclusive use.
    EXPECT_EQ(ErrorOf([&] { Open("COM3:9600,n,8,1,ds"); }), 0) << "free again after the close";
}

TEST_F(PtySerial, NoPermissionIsAccessError) {
    // A file without permissions; root may open that, but not a read-only kernel file.
    char path[] = "/tmp/vtr-noperm-XXXXXX";
    ::close(::mkstemp(path));
    ::chmod(path, 0);
    std::string denied = ::geteuid() == 0 ? "/sys/kernel/notes" : path;
    if (::access(denied.c_str(), F_OK) != 0) GTEST_SKIP() << "no file to be refused";
    PosixSerial s({denied, denied, denied, denied});
    // The refusal comes from open itself, before the check for a serial device, so an ordinary
    // file serves. A read-only file system (EROFS) counts as an access error too.
    EXPECT_EQ(ErrorOf([&] { s.Open(ParsePortOptions("COM1:9600,n,8,1,ds")); }), kPathAccessError);
    ::unlink(path);
}

TEST_F(PtySerial, FarSideGoneIsDeviceErrorNotAHang) {
    auto port = Open("COM1:9600,n,8,1,rs,cs,ds,dt");
    ::close(master);
    master = -1;
    EXPECT_EQ(ErrorOf([&] { port->Discard(); }), kDeviceIoError);
    auto start = Clock::now();
    int error = ErrorOf([&] {
        for (int i = 0; i < 100; ++i)
            if (port->WaitReadable(2.0)) port->ReadAvailable(64);
    });
    EXPECT_EQ(error, kDeviceIoError);
    EXPECT_LT(Since(start), 1.5);  // not one wait's 2 seconds
}

}  // namespace
}  // namespace vtr::platform
