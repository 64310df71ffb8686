#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/cp437-fallback.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/exit-restore.h"
#include "platform/posix/stop-signals.h"

// Last: curses and terminfo define many short macros.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace vtr::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// State the signal handlers share with the active terminal. Handlers only set flags and wake
// the wait through a pipe, or (when the program cannot unwind any more) give the terminal
// back with the saved modes and the reset sequence: both async-signal-safe.
volatile sig_atomic_t gStopSignal = 0;
volatile sig_atomic_t gResized = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTermFd = -1;
struct termios gSavedModes;
bool gHaveModes = false;
char gResetSeq[256];
size_t gResetLen = 0;
struct sigaction gOldStop[std::size(kStopSignals)];
struct sigaction gOldCrash[std::size(kCrashSignals)];
struct sigaction gOldWinch;
Terminal::Impl* gActive = nullptr;

void EmergencyRestore() {
    if (gTermFd < 0) return;
    if (gResetLen > 0) (void)!::write(gTermFd, gResetSeq, gResetLen);
    if (gHaveModes) ::tcsetattr(gTermFd, TCSANOW, &gSavedModes);
}

void Wake() {
    int saved = errno;
    if (gWakeWrite >= 0) (void)!::write(gWakeWrite, "", 1);
    errno = saved;
}

void OnStopSignal(int sig) {
    if (gStopSignal != 0) {
        // The program did not get round to ending after the first signal.
        EmergencyRestore();
        ::_exit(128 + sig);
    }
    gStopSignal = sig;
    Wake();
}

void OnResize(int) {
    gResized = 1;
    Wake();
}

void OnCrash(int sig) {
    EmergencyRestore();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) ::sigaction(sig, &gOldCrash[i], nullptr);
    ::raise(sig);  // what was there before: the default action or a sanitizer's report
}

void InstallHandlers() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a signal ends the wait at once
    sa.sa_handler = OnStopSignal;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &sa, &gOldStop[i]);
    sa.sa_handler = OnResize;
    ::sigaction(SIGWINCH, &sa, &gOldWinch);
    sa.sa_handler = OnCrash;
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &sa, &gOldCrash[i]);
}

void RemoveHandlers() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &gOldStop[i], nullptr);
    ::sigaction(SIGWINCH, &gOldWinch, nullptr);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &gOldCrash[i], nullptr);
}

double Now() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The environment's locale; true when its character set is UTF-8. Only then are the cells sent
// as their Unicode equivalents: in any other (LANG=C, a serial console) those bytes would
// arrive as junk, so lines go through the terminal's line-drawing set and the other characters
// as ASCII stand-ins, whatever the terminal type.
bool UseLocale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// Whether terminfo knows the type (null: TERM) and its terminal can put the cursor anywhere on
// the screen. One that cannot (TERM=dumb) would get an unusable screen while the keys still
// act, and a radio could be programmed blind. Asked before newterm, which leaves nothing
// behind for a type it does not know.
bool CanDrawOn(const char* type, int fd) {
    TERMINAL* before = cur_term;
    int status = 0;
    if (setupterm(type, fd, &status) != OK) return false;
    const char* cup = tigetstr("cup");
    bool addressable = cup && cup != reinterpret_cast<const char*>(-1);
    del_curterm(set_curterm(before));
    return addressable;
}

// Appends a terminfo string without its padding marks ("$<5>").
void AppendCapability(const char* name) {
    const char* s = tigetstr(name);
    if (!s || s == reinterpret_cast<const char*>(-1)) return;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* end = std::strchr(s, '>');
            if (end) {
                s = end;
                continue;
            }
        }
        if (gResetLen < sizeof gResetSeq) gResetSeq[gResetLen++] = *s;
    }
}

// The DOS colours 0-7 (black, blue, green, cyan, red, magenta, brown, grey) as curses colours.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// One pair per foreground/background. Pair 0 is fixed as white on black, which is the DOS
// colour 7 on 0; the black-on-black combination takes the place pair 7 would have had.
short PairNumber(int fg, int bg, int colours) {
    int index = bg * colours + fg;
    if (index == 7) return 0;
    if (index == 0) return 7;
    return static_cast<short>(index);
}

std::optional<Key> FunctionKey(wint_t code) {
    switch (code) {
        case KEY_ENTER:
            return Key::Char(keycode::kEnter);
        case KEY_BACKSPACE:
            return Key::Char(keycode::kBackspace);
        case KEY_DC:
            return Key::Ext(scan::kDelete);
        case KEY_UP:
            return Key::Ext(scan::kUp);
        case KEY_DOWN:
            return Key::Ext(scan::kDown);
        case KEY_LEFT:
            return Key::Ext(scan::kLeft);
        case KEY_RIGHT:
            return Key::Ext(scan::kRight);
        case KEY_HOME:
            return Key::Ext(71);
        case KEY_END:
            return Key::Ext(79);
        case KEY_PPAGE:
            return Key::Ext(73);
        case KEY_NPAGE:
            return Key::Ext(81);
        case KEY_IC:
            return Key::Ext(82);
        case KEY_BTAB:
            return Key::Ext(15);
        default:
            break;
    }
    // F1-F10 are scan codes 59-68, F11 and F12 133 and 134.
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(10)))
        return Key::Ext(59 + static_cast<int>(code - KEY_F(1)));
    if (code == static_cast<wint_t>(KEY_F(11))) return Key::Ext(133);
    if (code == static_cast<wint_t>(KEY_F(12))) return Key::Ext(134);
    return std::nullopt;  // keys the DOS keyboard did not have
}

std::optional<Key> CharacterKey(wint_t ch) {
    if (ch == '\r' || ch == '\n') return Key::Char(keycode::kEnter);
    // Backspace sends DEL on most terminals, BS on some: both are Backspace.
    if (ch == keycode::kDel || ch == keycode::kBackspace) return Key::Char(keycode::kBackspace);
    if (ch >= 1 && ch < 32) return Key::Char(static_cast<int>(ch));
    if (auto code = UnicodeToCp437(static_cast<char32_t>(ch))) return Key::Char(*code);
    return std::nullopt;
}

}  // namespace

int TerminalStopSignal() {
    return gStopSignal;
}

struct Terminal::Impl {
    enum class Colours { kNone, k8, k16 };

    SCREEN* screen = nullptr;
    FILE* in = nullptr;
    FILE* out = nullptr;
    int inFd = -1;
    int outFd = -1;
    bool active = false;
    bool utf8 = true;  // the locale's character set (see UseLocale)
    Colours colours = Colours::kNone;
    std::array<Cell, kRows * kCols> shown{};
    bool repaint = true;
    int cursorState = -1;

    void Start(int inputFd, int outputFd, const char* type);
    void Restore();
    double Present(const TextScreen& text);
    std::optional<Key> Poll(double timeoutSeconds);

    void CheckStop() const {
        if (gStopSignal != 0) throw Terminated(gStopSignal);
    }
    bool TooSmall() const { return LINES < kRows || COLS < kCols; }
    bool TakeResize();
    void WaitUntilBigEnough();
    void Wait(double seconds);
    std::optional<Key> ReadKey();
    void SetUpColours();
    void DrawCell(int row, int col, Cell cell);
    void SetCursor(int state) {
        if (state != cursorState) curs_set(state);
        cursorState = state;
    }
};

void Terminal::Impl::Start(int inputFd, int outputFd, const char* type) {
    if (gActive) throw std::logic_error("only one terminal can be active");
    utf8 = UseLocale();
    inFd = inputFd;
    outFd = outputFd;
    gTermFd = outFd;
    gHaveModes = ::tcgetattr(inFd, &gSavedModes) == 0;
    int wake[2];
    if (::pipe(wake) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    for (int fd : wake) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gWakeRead = wake[0];
    gWakeWrite = wake[1];
    gStopSignal = 0;
    gResized = 0;
    InstallHandlers();
    in = ::fdopen(::dup(inFd), "r");
    out = ::fdopen(::dup(outFd), "w");
    use_tioctl(TRUE);
    if (in && out && CanDrawOn(type, outFd)) screen = newterm(type, out, in);
    if (!screen) {
        Restore();
        const char* term = type ? type : std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                                 (term ? term : "") + ")");
    }
    active = true;
    gActive = this;
    set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    SetCursor(0);
    SetUpColours();
    gResetLen = 0;
    for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);

    RestoreOnExit([] {
        if (gActive) gActive->Restore();
    });
}

void Terminal::Impl::Restore() {
    if (active) {
        active = false;
        SetCursor(1);
        endwin();
        delscreen(screen);
        screen = nullptr;
        EndRestoreOnExit();
    } else if (gTermFd >= 0) {
        EmergencyRestore();  // a start that failed half-way
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    in = out = nullptr;
    if (gWakeRead < 0 && gTermFd < 0) return;
    RemoveHandlers();
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = gWakeWrite = -1;
    gTermFd = -1;
    gResetLen = 0;
    gStopSignal = 0;
    gResized = 0;
    if (gActive == this) gActive = nullptr;
}

void Terminal::Impl::SetUpColours() {
    if (!has_colors() || start_color() != OK) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        colours = Colours::k16;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colours = Colours::k8;
    else
        return;
    int n = colours == Colours::k16 ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < n; ++fg) {
            short pair = PairNumber(fg, bg, n);
            short fgColour = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
            if (pair != 0) init_pair(pair, fgColour, kCursesColour[bg]);
        }
    }
}

void Terminal::Impl::DrawCell(int row, int col, Cell cell) {
    int fg = cell.attr & 15;
    int bg = (cell.attr >> 4) & 7;
    attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (colours) {
        case Colours::k16:
            pair = PairNumber(fg, bg, 16);
            break;
        case Colours::k8:
            pair = PairNumber(fg & 7, bg, 8);
            if (fg >= 8) attrs |= A_BOLD;
            break;
        case Colours::kNone:
            if (fg >= 8) attrs |= A_BOLD;
            if (bg != 0) attrs |= A_REVERSE;
            break;
    }
    // The bottom-right cell cannot move the cursor on: ERR there, but the cell is written.
    if (!utf8) {
        Fallback f = Cp437Fallback(cell.ch);
        chtype ch = f.kind == Fallback::kLineDrawing
                        ? NCURSES_ACS(f.ch)
                        : static_cast<chtype>(static_cast<unsigned char>(f.ch));
        mvwaddch(stdscr, row, col, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
        return;
    }
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
}

bool Terminal::Impl::TakeResize() {
    if (!gResized) return false;
    gResized = 0;
    struct winsize ws {};
    if (::ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    repaint = true;
    return true;
}

void Terminal::Impl::WaitUntilBigEnough() {
    while (TooSmall()) {
        werase(stdscr);
        mvwaddstr(stdscr, 0, 0, "Please enlarge the terminal");
        mvwaddstr(stdscr, 1, 0, "to at least 80 x 25.");
        mvwprintw(stdscr, 2, 0, "It is now %d x %d.", COLS, LINES);
        SetCursor(0);
        wrefresh(stdscr);
        Wait(-1);
        CheckStop();
        while (ReadKey()) {
        }  // keys typed meanwhile are dropped
        TakeResize();
    }
    werase(stdscr);
    clearok(curscr, TRUE);
    repaint = true;
}

void Terminal::Impl::Wait(double seconds) {
    struct pollfd fds[2] = {{inFd, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
    int ms = seconds < 0 ? -1 : static_cast<int>(std::ceil(seconds * 1000));
    if (::poll(fds, 2, ms) <= 0) return;  // time-out, or a signal: the caller looks at the flags
    if (fds[1].revents) {
        char drain[64];
        while (::read(gWakeRead, drain, sizeof drain) > 0) {
        }
    }
    // The terminal went away (hung up, or its input ended): treated as SIGHUP.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw Terminated(SIGHUP);
    if (fds[0].revents & POLLIN) {
        int waiting = 0;
        if (::ioctl(inFd, FIONREAD, &waiting) == 0 && waiting == 0) throw Terminated(SIGHUP);
    }
}

std::optional<Key> Terminal::Impl::ReadKey() {
    for (;;) {
        wint_t ch = 0;
        int rc = wget_wch(stdscr, &ch);
        if (rc == ERR) return std::nullopt;
        std::optional<Key> key = rc == KEY_CODE_YES ? FunctionKey(ch) : CharacterKey(ch);
        if (key) return key;
    }
}

double Terminal::Impl::Present(const TextScreen& text) {
    if (!active) return 0;
    CheckStop();
    TakeResize();
    double held = 0;
    if (TooSmall()) {
        const double since = Now();
        WaitUntilBigEnough();
        held = Now() - since;
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = text.At(r + 1, c + 1);
            Cell& was = shown[r * kCols + c];
            if (repaint || cell != was) {
                DrawCell(r, c, cell);
                was = cell;
            }
        }
    }
    repaint = false;
    bool visible = text.CursorVisible();
    if (!visible) SetCursor(0);
    leaveok(stdscr, visible ? FALSE : TRUE);
    if (visible) wmove(stdscr, text.Row() - 1, text.Col() - 1);
    wrefresh(stdscr);
    if (visible) SetCursor(1);
    return held;
}

std::optional<Key> Terminal::Impl::Poll(double timeoutSeconds) {
    if (!active) {
        // Given back already: nothing can be typed here any more.
        struct timespec ts {};
        double wait = std::max(timeoutSeconds, 0.0);
        ts.tv_sec = static_cast<time_t>(wait);
        ts.tv_nsec = static_cast<long>((wait - static_cast<double>(ts.tv_sec)) * 1e9);
        ::nanosleep(&ts, nullptr);
        return std::nullopt;
    }
    CheckStop();
    double end = Now() + std::max(timeoutSeconds, 0.0);
    for (;;) {
        if (TakeResize()) return std::nullopt;  // the caller presents, which redraws
        if (auto key = ReadKey()) return key;
        double left = end - Now();
        if (left <= 0) return std::nullopt;
        Wait(left);
        CheckStop();
    }
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {
    if (!::isatty(0) || !::isatty(1))
        throw std::runtime_error("standard input and output must be a terminal");
    impl_->Start(0, 1, nullptr);
}

Terminal::Terminal(int inFd, int outFd, const std::string& termType)
    : impl_(std::make_unique<Impl>()) {
    impl_->Start(inFd, outFd, termType.c_str());
}

Terminal::~Terminal() {
    impl_->Restore();
}

double Terminal::Present(const TextScreen& screen) {
    return impl_->Present(screen);
}

void Terminal::Beep() {
    if (impl_->active) beep();
}

std::optional<Key> Terminal::Poll(double timeoutSeconds) {
    return impl_->Poll(timeoutSeconds);
}

void Terminal::Restore() {
    impl_->Restore();
}

}  // namespace vtr::platform
