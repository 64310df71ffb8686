// The terminal on the Windows console: a screen buffer of its own, written cell by cell in the
// console's 16 colours, and the keys as the console reports them.
#include "platform/terminal.h"

#include <io.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/exit-restore.h"
#include "platform/windows/console-control.h"
#include "platform/windows/stop-signals.h"
#include "platform/windows/wide-text.h"
#include "platform/windows/win32.h"

namespace vtr::platform {

namespace {

// What can be given back from any thread without the program's help: the original screen
// buffer and the input mode.
void EmergencyRestore();

// State the console control handler shares with the active terminal: `done` is set once the
// console is given back.
windows::ControlState gControl{.lastResort = EmergencyRestore};
std::atomic<HANDLE> gOriginalOut{nullptr};
std::atomic<HANDLE> gIn{nullptr};
std::atomic<DWORD> gOriginalInMode{0};
std::atomic<bool> gHaveInMode{false};
Terminal::Impl* gActive = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gOldFilter = nullptr;

void EmergencyRestore() {
    if (HANDLE out = gOriginalOut.load()) ::SetConsoleActiveScreenBuffer(out);
    if (gHaveInMode) ::SetConsoleMode(gIn.load(), gOriginalInMode.load());
}

BOOL WINAPI OnControl(DWORD event) {
    return windows::TakeControlEvent(event, gControl);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    EmergencyRestore();
    return gOldFilter ? gOldFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The text screen's attribute as the console's: the DOS colour bits are the console's (blue,
// green, red, intensity), foreground in the low half, background above. The console cannot
// blink, so bit 7 is left out rather than shown as a bright background.
WORD ConsoleAttr(uint8_t attr) {
    WORD a = 0;
    if (attr & 0x01) a |= FOREGROUND_BLUE;
    if (attr & 0x02) a |= FOREGROUND_GREEN;
    if (attr & 0x04) a |= FOREGROUND_RED;
    if (attr & 0x08) a |= FOREGROUND_INTENSITY;
    if (attr & 0x10) a |= BACKGROUND_BLUE;
    if (attr & 0x20) a |= BACKGROUND_GREEN;
    if (attr & 0x40) a |= BACKGROUND_RED;
    return a;
}

// The extended keys of the PC keyboard by virtual key: their scan codes as the DOS programs
// read them after the 0.
std::optional<int> ExtendedScan(WORD vk) {
    switch (vk) {
        case VK_UP:
            return scan::kUp;
        case VK_DOWN:
            return scan::kDown;
        case VK_LEFT:
            return scan::kLeft;
        case VK_RIGHT:
            return scan::kRight;
        case VK_DELETE:
            return scan::kDelete;
        case VK_HOME:
            return 71;
        case VK_END:
            return 79;
        case VK_PRIOR:
            return 73;
        case VK_NEXT:
            return 81;
        case VK_INSERT:
            return 82;
        case VK_F11:
            return 133;
        case VK_F12:
            return 134;
        default:
            break;
    }
    // F1-F10 are scan codes 59-68.
    if (vk >= VK_F1 && vk <= VK_F10) return 59 + (vk - VK_F1);
    return std::nullopt;
}

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// The keys one key-down event gives, as a terminal sends them: Alt with a character is Esc
// followed by it; extended keys with Shift, Ctrl or Alt (which a terminal sends as sequences the
// DOS keyboard did not have) give nothing, except Shift-Tab.
void KeysOf(const KEY_EVENT_RECORD& ev, std::deque<Key>& out) {
    const DWORD mods = ev.dwControlKeyState;
    const bool alt = (mods & kAlt) != 0;
    const bool ctrl = (mods & kCtrl) != 0;
    const bool shift = (mods & SHIFT_PRESSED) != 0;
    const wchar_t ch = ev.uChar.UnicodeChar;
    std::vector<Key> keys;
    if (auto scanCode = ExtendedScan(ev.wVirtualKeyCode)) {
        if (!alt && !ctrl && !shift) keys.push_back(Key::Ext(*scanCode));
    } else if (ev.wVirtualKeyCode == VK_TAB && shift && !alt && !ctrl) {
        keys.push_back(Key::Ext(15));
    } else if (ch != 0) {
        std::optional<Key> key;
        if (ch == L'\r' || ch == L'\n')
            key = Key::Char(keycode::kEnter);
        else if (ch == keycode::kDel || ch == keycode::kBackspace)
            key = Key::Char(keycode::kBackspace);
        else if (ch >= 1 && ch < 32)
            key = Key::Char(static_cast<int>(ch));
        else if (auto code = UnicodeToCp437(static_cast<char32_t>(ch)))
            key = Key::Char(*code);
        if (key) {
            // AltGr arrives as right Alt with left Ctrl and gives a plain character.
            if (alt && !ctrl) keys.push_back(Key::Char(keycode::kEscape));
            keys.push_back(*key);
        }
    }
    for (WORD i = 0; i < std::max<WORD>(ev.wRepeatCount, 1); ++i)
        out.insert(out.end(), keys.begin(), keys.end());
}

}  // namespace

int TerminalStopSignal() {
    return gControl.stop.load();
}

struct Terminal::Impl {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE originalOut = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;  // the screen buffer of its own
    bool active = false;
    bool handlerInstalled = false;
    bool repaint = true;
    bool resized = false;
    UINT originalOutputCp = 0;
    UINT originalInputCp = 0;
    CONSOLE_CURSOR_INFO originalCursor{};
    bool haveCursor = false;
    std::array<Cell, kRows * kCols> shown{};
    std::deque<Key> pending;
    int cursorState = -1;

    void Start(HANDLE input, HANDLE output);
    void Restore();
    double Present(const TextScreen& text);
    std::optional<Key> Poll(double timeoutSeconds);

    void CheckStop() const {
        if (int sig = gControl.stop.load(); sig != 0) throw Terminated(sig);
    }
    bool TooSmall() const;
    void FitBuffer();
    bool TakeResize();
    void WaitUntilBigEnough();
    void Wait(double seconds);
    void ReadEvents();
    void SetCursor(int state);
};

void Terminal::Impl::Start(HANDLE input, HANDLE output) {
    if (gActive) throw std::logic_error("only one terminal can be active");
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &mode))
        throw std::runtime_error("standard input must be a console");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(output, &info))
        throw std::runtime_error("standard output must be a console");
    in = input;
    originalOut = output;
    gIn = in;
    gOriginalInMode = mode;
    gHaveInMode = true;
    gOriginalOut = originalOut;
    originalOutputCp = ::GetConsoleOutputCP();
    originalInputCp = ::GetConsoleCP();
    haveCursor = ::GetConsoleCursorInfo(originalOut, &originalCursor) != 0;
    gControl.stop = 0;
    gControl.wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    gControl.done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    handlerInstalled = ::SetConsoleCtrlHandler(OnControl, TRUE) != 0;

    out = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (out == INVALID_HANDLE_VALUE || !gControl.wake.load() || !gControl.done.load()) {
        const std::string why = windows::SystemMessage(::GetLastError());
        Restore();
        throw std::runtime_error("cannot set up the console: " + why);
    }
    // As large as the window, and never below 80x25.
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    ::SetConsoleScreenBufferSize(
        out, COORD{std::max<SHORT>(width, kCols), std::max<SHORT>(height, kRows)});
    if (!::SetConsoleActiveScreenBuffer(out)) {
        const std::string why = windows::SystemMessage(::GetLastError());
        Restore();
        throw std::runtime_error("cannot set up the console: " + why);
    }
    // Keys one at a time, without echo; Ctrl-C stays a control event, as it stays a signal on
    // the other systems; size changes arrive as events. Quick edit and insert mode stay as they
    // were.
    DWORD keep = mode & (ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
    ::SetConsoleMode(in, keep | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
    ::FlushConsoleInputBuffer(in);
    active = true;
    gActive = this;
    SetCursor(0);
    FitBuffer();

    RestoreOnExit([] {
        if (gActive) gActive->Restore();
    });
    gOldFilter = ::SetUnhandledExceptionFilter(OnCrash);
}

void Terminal::Impl::Restore() {
    if (active) {
        active = false;
        EndRestoreOnExit();
        ::SetUnhandledExceptionFilter(gOldFilter);
        gOldFilter = nullptr;
    }
    if (originalOut != INVALID_HANDLE_VALUE) {
        ::SetConsoleActiveScreenBuffer(originalOut);
        if (haveCursor) ::SetConsoleCursorInfo(originalOut, &originalCursor);
        if (originalOutputCp) ::SetConsoleOutputCP(originalOutputCp);
        if (originalInputCp) ::SetConsoleCP(originalInputCp);
    }
    if (gHaveInMode) ::SetConsoleMode(in, gOriginalInMode.load());
    gHaveInMode = false;
    gOriginalOut = nullptr;
    if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
    out = INVALID_HANDLE_VALUE;
    originalOut = INVALID_HANDLE_VALUE;
    if (handlerInstalled) {
        // A closing window's handler may be waiting for this: the console is back now.
        if (HANDLE restored = gControl.done.load()) ::SetEvent(restored);
        ::SetConsoleCtrlHandler(OnControl, FALSE);
        handlerInstalled = false;
    }
    // The handler is no longer called, but one already running may still hold the events;
    // they are left to the process's end rather than closed under it.
    gControl.wake = nullptr;
    gControl.done = nullptr;
    gControl.stop = 0;
    if (gActive == this) gActive = nullptr;
}

bool Terminal::Impl::TooSmall() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out, &info)) return false;
    return info.srWindow.Right - info.srWindow.Left + 1 < kCols ||
           info.srWindow.Bottom - info.srWindow.Top + 1 < kRows;
}

// Keeps the buffer at least 80x25 and the window at its top left, where the grid is.
void Terminal::Impl::FitBuffer() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(out, &info)) return;
    if (info.dwSize.X < kCols || info.dwSize.Y < kRows)
        ::SetConsoleScreenBufferSize(out, COORD{std::max<SHORT>(info.dwSize.X, kCols),
                                                std::max<SHORT>(info.dwSize.Y, kRows)});
    if (info.srWindow.Left != 0 || info.srWindow.Top != 0) {
        SMALL_RECT window{0, 0, static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left),
                          static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top)};
        ::SetConsoleWindowInfo(out, TRUE, &window);
    }
}

bool Terminal::Impl::TakeResize() {
    if (!resized) return false;
    resized = false;
    FitBuffer();
    repaint = true;
    return true;
}

void Terminal::Impl::SetCursor(int state) {
    if (state == cursorState) return;
    CONSOLE_CURSOR_INFO ci{};
    if (!::GetConsoleCursorInfo(out, &ci)) ci.dwSize = 25;
    ci.bVisible = state ? TRUE : FALSE;
    ::SetConsoleCursorInfo(out, &ci);
    cursorState = state;
}

void Terminal::Impl::WaitUntilBigEnough() {
    while (TooSmall()) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(out, &info);
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
        DWORD done = 0;
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        ::FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &done);
        ::FillConsoleOutputAttribute(out, ConsoleAttr(0x07), cells, COORD{0, 0}, &done);
        const std::wstring lines[] = {
            L"Please enlarge the window", L"to at least 80 x 25.",
            L"It is now " + std::to_wstring(width) + L" x " + std::to_wstring(height) + L"."};
        for (SHORT i = 0; i < 3; ++i)
            ::WriteConsoleOutputCharacterW(out, lines[i].c_str(),
                                           static_cast<DWORD>(lines[i].size()), COORD{0, i}, &done);
        SetCursor(0);
        // A window made larger does not always send an event: looked at again every so often.
        Wait(0.25);
        CheckStop();
        ReadEvents();
        pending.clear();  // keys typed meanwhile are dropped
        TakeResize();
        FitBuffer();
    }
    repaint = true;
}

void Terminal::Impl::Wait(double seconds) {
    HANDLE handles[2] = {in, gControl.wake.load()};
    DWORD ms = seconds < 0 ? INFINITE : static_cast<DWORD>(seconds * 1000 + 0.999);
    DWORD rc = ::WaitForMultipleObjects(2, handles, FALSE, ms);
    // The console went away: treated as the window being closed.
    if (rc == WAIT_FAILED) throw Terminated(SIGHUP);
}

// Takes every waiting event from the console: keys into `pending`, size changes into `resized`.
void Terminal::Impl::ReadEvents() {
    for (;;) {
        DWORD count = 0;
        if (!::GetNumberOfConsoleInputEvents(in, &count)) throw Terminated(SIGHUP);
        if (count == 0) return;
        INPUT_RECORD records[64];
        DWORD read = 0;
        if (!::ReadConsoleInputW(in, records, 64, &read)) throw Terminated(SIGHUP);
        for (DWORD i = 0; i < read; ++i) {
            const INPUT_RECORD& r = records[i];
            if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown)
                KeysOf(r.Event.KeyEvent, pending);
            else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT)
                resized = true;
        }
    }
}

double Terminal::Impl::Present(const TextScreen& text) {
    if (!active) return 0;
    CheckStop();
    ReadEvents();
    TakeResize();
    double held = 0;
    if (TooSmall()) {
        const double since = Now();
        WaitUntilBigEnough();
        held = Now() - since;
    }
    // The rows from the first to the last that changed, in one write.
    int first = kRows;
    int last = -1;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = text.At(r + 1, c + 1);
            if (repaint || cell != shown[r * kCols + c]) {
                first = std::min(first, r);
                last = std::max(last, r);
            }
        }
    }
    if (last >= first) {
        std::vector<CHAR_INFO> cells(static_cast<size_t>((last - first + 1) * kCols));
        for (int r = first; r <= last; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const Cell& cell = text.At(r + 1, c + 1);
                shown[r * kCols + c] = cell;
                CHAR_INFO& ci = cells[static_cast<size_t>((r - first) * kCols + c)];
                char32_t u = Cp437ToUnicode(cell.ch);
                ci.Char.UnicodeChar = u > 0xFFFF ? L'?' : static_cast<wchar_t>(u);
                ci.Attributes = ConsoleAttr(cell.attr);
            }
        }
        SMALL_RECT region{0, static_cast<SHORT>(first), kCols - 1, static_cast<SHORT>(last)};
        ::WriteConsoleOutputW(out, cells.data(), COORD{kCols, static_cast<SHORT>(last - first + 1)},
                              COORD{0, 0}, &region);
    }
    repaint = false;
    const bool visible = text.CursorVisible();
    if (visible) {
        ::SetConsoleCursorPosition(
            out, COORD{static_cast<SHORT>(text.Col() - 1), static_cast<SHORT>(text.Row() - 1)});
    }
    SetCursor(visible ? 1 : 0);
    return held;
}

std::optional<Key> Terminal::Impl::Poll(double timeoutSeconds) {
    if (!active) {
        // Given back already: nothing can be typed here any more.
        ::Sleep(static_cast<DWORD>(std::max(timeoutSeconds, 0.0) * 1000));
        return std::nullopt;
    }
    CheckStop();
    const double end = Now() + std::max(timeoutSeconds, 0.0);
    for (;;) {
        ReadEvents();
        if (TakeResize()) return std::nullopt;  // the caller presents, which redraws
        if (!pending.empty()) {
            Key key = pending.front();
            pending.pop_front();
            return key;
        }
        const double left = end - Now();
        if (left <= 0) return std::nullopt;
        Wait(left);
        CheckStop();
    }
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {
    impl_->Start(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE));
}

// The console behind the descriptors; there is no terminal type on Windows.
Terminal::Terminal(int inFd, int outFd, const std::string& /*termType*/)
    : impl_(std::make_unique<Impl>()) {
    impl_->Start(reinterpret_cast<HANDLE>(::_get_osfhandle(inFd)),
                 reinterpret_cast<HANDLE>(::_get_osfhandle(outFd)));
}

Terminal::~Terminal() {
    impl_->Restore();
}

double Terminal::Present(const TextScreen& screen) {
    return impl_->Present(screen);
}

void Terminal::Beep() {
    if (!impl_->active) return;
    // The console's own bell; a BEL written there does not move the cursor.
    DWORD done = 0;
    ::WriteConsoleW(impl_->out, L"\a", 1, &done, nullptr);
}

std::optional<Key> Terminal::Poll(double timeoutSeconds) {
    return impl_->Poll(timeoutSeconds);
}

void Terminal::Restore() {
    impl_->Restore();
}

}  // namespace vtr::platform
