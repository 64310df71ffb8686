// The terminal backend driven over a pseudo-terminal: what it writes, what keys it reads,
// how it waits for a small terminal and how it gives the terminal back.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#if __has_include(<pty.h>)
#include <pty.h>  // openpty: Linux
#else
#include <util.h>  // openpty: macOS and the BSDs
#endif
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "platform/errors.h"

namespace vtr::platform {
namespace {

class PtyTerminal : public ::testing::Test {
  protected:
    void Open(int rows, int cols) {
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        ASSERT_EQ(::tcgetattr(slave, &before), 0);
    }
    // The terminal takes its locale from the environment: UTF-8 unless a test says otherwise.
    void SetUp() override {
        if (const char* was = std::getenv("LC_ALL")) savedLcAll = was;
        savedLocale = std::setlocale(LC_ALL, nullptr);
        UseLocale("C.UTF-8");
        Open(25, 80);
    }
    void TearDown() override {
        ::close(master);
        ::close(slave);
        if (savedLcAll)
            ::setenv("LC_ALL", savedLcAll->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, savedLocale.c_str());
    }
    void UseLocale(const char* name) { ::setenv("LC_ALL", name, 1); }

    // Everything written to the terminal until it has been quiet for a moment.
    std::string Drain(int quietMs = 100) {
        std::string out;
        for (;;) {
            struct pollfd p {
                master, POLLIN, 0
            };
            if (::poll(&p, 1, quietMs) <= 0) return out;
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return out;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    void Type(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    bool ModesAsBefore() {
        struct termios now {};
        ::tcgetattr(slave, &now);
        return now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag &&
               now.c_lflag == before.c_lflag && now.c_cflag == before.c_cflag;
    }

    int master = -1;
    int slave = -1;
    struct termios before {};
    std::optional<std::string> savedLcAll;
    std::string savedLocale;
};

TEST_F(PtyTerminal, DrawsCodePageCharactersAsUnicodeAndSendsOnlyChanges) {
    Terminal term(slave, slave, "xterm-256color");
    TextScreen screen;
    screen.Locate(6, 6);
    screen.Print("\xC9\xCD\xBB\xB3\xB1\xDB\x18\x1B\x82");
    screen.Locate(23, 2);
    screen.Print("Enter Option [ ]");
    screen.Locate(23, 16);
    screen.ShowCursor(true);
    term.Present(screen);
    std::string first = Drain();
    EXPECT_NE(first.find("\u2554\u2550\u2557\u2502\u2592\u2588\u2191\u2190\u00e9"),
              std::string::npos);
    EXPECT_NE(first.find("Enter Option [ ]"), std::string::npos);
    // In a UTF-8 locale never through the alternate character set (designate G0 line drawing,
    // or shift out).
    EXPECT_EQ(first.find("\x1b(0"), std::string::npos);
    EXPECT_EQ(first.find('\x0e'), std::string::npos);

    term.Present(screen);
    EXPECT_EQ(Drain(), "") << "an unchanged screen writes nothing";

    screen.Poke(1, 77, '5', 0x07);  // one clock tick
    term.Present(screen);
    std::string tick = Drain();
    EXPECT_NE(tick.find('5'), std::string::npos);
    EXPECT_LE(tick.size(), 40u) << tick;
}

TEST_F(PtyTerminal, OtherCharacterSetsGetLineDrawingAndAsciiStandIns) {
    // The locale decides, not the terminal type: xterm-256color could show the Unicode ones.
    UseLocale("C");
    Terminal term(slave, slave, "xterm-256color");
    TextScreen screen;
    screen.Locate(6, 6);
    screen.Print("\xC9\xCD\xBB\xB3\xC4\x18\x82\x9C");
    term.Present(screen);
    std::string out = Drain();
    // Into xterm's line-drawing set (DEC graphics), its letters, back; the arrow as curses'
    // own stand-in (xterm's set has none), e acute as "e"; the pound sign in the set again.
    size_t in = out.find("\x1b(0");
    size_t lines = out.find("lqkxq", in);
    size_t back = out.find("\x1b(B", lines);
    size_t arrow = out.find("^e", back);
    size_t pound = out.find("}", out.find("\x1b(0", arrow));
    EXPECT_NE(in, std::string::npos) << out;
    EXPECT_NE(lines, std::string::npos) << out;
    EXPECT_NE(back, std::string::npos) << out;
    EXPECT_NE(arrow, std::string::npos) << out;
    EXPECT_NE(pound, std::string::npos) << out;
    for (char c : out) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << "a byte beyond ASCII";

    Type("\xc3\xbc");  // UTF-8 that is not of this character set
    std::optional<Key> key = term.Poll(0.3);
    EXPECT_FALSE(key.has_value()) << key->code;
}

TEST_F(PtyTerminal, RefusesTerminalsItCannotDrawOn) {
    // Unknown to terminfo, or known but without cursor addressing.
    for (const std::string type : {"dumb", "vtr-no-such-terminal"}) {
        try {
            Terminal term(slave, slave, type);
            ADD_FAILURE() << type << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "cannot use the terminal (TERM=" + type + ")");
        }
        EXPECT_TRUE(ModesAsBefore()) << type;
        EXPECT_EQ(Drain(), "") << type;
    }
    // Nothing is left behind: a terminal can be used after them.
    Terminal term(slave, slave, "vt100");
    TextScreen screen;
    screen.Print("after");
    term.Present(screen);
    EXPECT_NE(Drain().find("after"), std::string::npos);
}

TEST_F(PtyTerminal, ColoursAndBlink) {
    struct Case {
        const char* type;
        uint8_t attr;
        std::vector<std::string> expected;  // each somewhere in the output
    };
    // DOS colour 14 (yellow) on 1 (blue); 4 (red) blinking on 0.
    const Case cases[] = {
        {"xterm-256color", MakeAttr(14, 1), {"\x1b[93m", "\x1b[44m"}},
        {"xterm-256color", MakeAttr(4 + 16, 0), {"\x1b[31m", "5m"}},
        {"xterm", MakeAttr(14, 1), {"33m", "44m", "1m"}},  // 8 colours: bright is bold
    };
    for (const Case& c : cases) {
        Terminal term(slave, slave, c.type);
        TextScreen screen;
        screen.Poke(2, 2, 'Q', c.attr);
        term.Present(screen);
        std::string out = Drain();
        for (const auto& e : c.expected)
            EXPECT_NE(out.find(e), std::string::npos) << c.type << " wants " << e;
        term.Restore();
        Drain();
    }
}

TEST_F(PtyTerminal, MapsKeysAsTheDosKeyboard) {
    Terminal term(slave, slave, "xterm-256color");
    Drain();
    const std::pair<std::string, Key> cases[] = {
        {"a", Key::Char('a')},
        {"\r", Key::Char(13)},
        {"\x7f", Key::Char(8)},  // the Backspace key of most terminals
        {"\x08", Key::Char(8)},
        {"\x1b", Key::Char(27)},  // a lone ESC, after the short escape delay
        {"\x1bOA", Key::Ext(scan::kUp)},
        {"\x1bOB", Key::Ext(scan::kDown)},
        {"\x1bOD", Key::Ext(scan::kLeft)},
        {"\x1bOC", Key::Ext(scan::kRight)},
        {"\x1b[3~", Key::Ext(scan::kDelete)},
        {"\x1bOP", Key::Ext(59)},    // F1
        {"\u00e9", Key::Char(130)},  // code page 437 e acute
    };
    for (const auto& [bytes, want] : cases) {
        Type(bytes);
        auto start = std::chrono::steady_clock::now();
        std::optional<Key> got = term.Poll(2.0);
        double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(got.has_value()) << "no key for " << bytes.size() << " bytes";
        EXPECT_EQ(got->code, want.code);
        EXPECT_EQ(got->extended, want.extended) << want.code;
        EXPECT_LT(took, 1.5);  // well short of the poll's 2 seconds
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(term.Poll(0.2).has_value());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.18);
    EXPECT_LT(took, 1.0);
}

TEST_F(PtyTerminal, SignalEndsThePollAndRestoreGivesEverythingBack) {
    struct sigaction old {};
    ::sigaction(SIGTERM, nullptr, &old);
    {
        Terminal term(slave, slave, "xterm-256color");
        EXPECT_FALSE(ModesAsBefore());
        auto killer = std::async(std::launch::async, [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(::getpid(), SIGTERM);
        });
        try {
            term.Poll(5.0);
            ADD_FAILURE() << "Poll returned";
        } catch (const Terminated& t) {
            EXPECT_EQ(t.signal(), SIGTERM);
        }
        term.Restore();
        EXPECT_TRUE(ModesAsBefore());
        std::string out = Drain();
        EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "back from the alternate screen";
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, old.sa_handler);
}

using PtyTerminalDeathTest = PtyTerminal;

TEST_F(PtyTerminalDeathTest, FatalPathsGiveTheTerminalBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A second signal while the first has not been acted on; std::terminate.
    EXPECT_EXIT(
        {
            Terminal term(slave, slave, "xterm-256color");
            ::raise(SIGTERM);
            ::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_TRUE(ModesAsBefore());
    Drain();
    EXPECT_DEATH(
        {
            Terminal term(slave, slave, "xterm-256color");
            std::terminate();
        },
        "");
    EXPECT_TRUE(ModesAsBefore());
}

TEST_F(PtyTerminal, SmallTerminalWaitsForEnlargingThenRepaints) {
    TearDown();
    Open(20, 80);
    Terminal term(slave, slave, "xterm-256color");
    TextScreen screen;
    screen.Locate(25, 1);
    screen.Print("bottom row");
    auto present = std::async(std::launch::async, [&] { return term.Present(screen); });
    EXPECT_EQ(present.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    std::string notice = Drain();
    EXPECT_NE(notice.find("Please enlarge the terminal"), std::string::npos);
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(master, TIOCSWINSZ, &ws);
    ::kill(::getpid(), SIGWINCH);
    ASSERT_EQ(present.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_GE(present.get(), 0.2) << "the seconds the notice was up";
    EXPECT_NE(Drain().find("bottom row"), std::string::npos);
}

}  // namespace
}  // namespace vtr::platform
