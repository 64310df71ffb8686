// The wait on a library's socket on Windows, over a loopback TCP connection of the test's own:
// what came, what did not, a peer gone, and a stop caught before the wait or during it.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/plain-console.h"
#include "platform/stop-wait.h"

namespace vtr::platform {
namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class WinStopWait : public ::testing::Test {
  protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
        SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(listener, INVALID_SOCKET);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof at;
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), size), 0);
        ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        near_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_EQ(::connect(near_, reinterpret_cast<sockaddr*>(&at), size), 0);
        far_ = ::accept(listener, nullptr, nullptr);
        ::closesocket(listener);
        ASSERT_NE(far_, INVALID_SOCKET);
    }
    void TearDown() override {
        if (near_ != INVALID_SOCKET) ::closesocket(near_);
        if (far_ != INVALID_SOCKET) ::closesocket(far_);
        ::WSACleanup();
        // A new catcher starts with no stop: the one a test raised does not reach the next test.
        StopSignalsCaught cleared;
    }
    int Near() const { return static_cast<int>(near_); }
    void Send() { ASSERT_EQ(::send(far_, "x", 1, 0), 1); }

    SOCKET near_ = INVALID_SOCKET;
    SOCKET far_ = INVALID_SOCKET;
};

TEST_F(WinStopWait, EndsWhenSomethingCameOrThePeerWentAndOtherwiseAtItsTime) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitToRead(Near(), 0.3, true), DescriptorWait::kTimedOut);
    EXPECT_GE(Since(start), 0.28);

    Send();
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitToRead(Near(), 5, true), DescriptorWait::kReady);
    EXPECT_LT(Since(start), 1.0);
    char got = 0;
    ASSERT_EQ(::recv(near_, &got, 1, 0), 1);

    // What comes during an unbounded wait ends it.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Send();
    });
    EXPECT_EQ(WaitToRead(Near(), -1, true), DescriptorWait::kReady);
    later.join();
    ASSERT_EQ(::recv(near_, &got, 1, 0), 1);

    // The peer gone: ready, and the library's read finds out.
    ::closesocket(far_);
    far_ = INVALID_SOCKET;
    EXPECT_EQ(WaitToRead(Near(), 5, true), DescriptorWait::kReady);
}

TEST_F(WinStopWait, AStopEndsTheWaitThatAsksForItAndNoOther) {
    StopSignalsCaught catching;
    EXPECT_EQ(CaughtStopSignal(), 0);
    // During the wait, from another thread as the console's events come.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::raise(SIGINT);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitToRead(Near(), 5, true), DescriptorWait::kStopped);
    EXPECT_LT(Since(start), 2.0);
    stopper.join();
    EXPECT_EQ(CaughtStopSignal(), SIGINT);

    // Caught before the wait: it does not start. The wait for a cancelled statement's answer
    // does not ask for stops and runs its time.
    EXPECT_EQ(WaitToRead(Near(), 5, true), DescriptorWait::kStopped);
    EXPECT_EQ(WaitToRead(Near(), 0.2, false), DescriptorWait::kTimedOut);
    Send();
    EXPECT_EQ(WaitToRead(Near(), 5, false), DescriptorWait::kReady);
}

}  // namespace
}  // namespace vtr::platform
