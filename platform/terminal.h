#pragma once
// The real terminal (ncursesw): shows the 80x25 grid of a TextScreen and reads the keyboard.
//
// Present brings the terminal up to date with the grid, writing only the cells that changed
// since the last call, with 16 colours where the terminal has them (else bold for the bright
// half) and blinking. Where the locale's character set is UTF-8, code page 437 characters are
// drawn as their Unicode equivalents; under any other (LANG=C, a serial console) lines, blocks
// and arrows go through the terminal's line-drawing set and the rest as ASCII stand-ins
// (cp437-fallback.h), whatever the terminal type. A
// terminal smaller than 80x25 gets a notice to enlarge it and the program waits there until it
// is big enough, then the screen is drawn again in full; Present returns how long that took.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT only set a flag: the next Poll or Present throws
// vtr::Terminated, so the program unwinds and the terminal is given back. A second signal
// before that happens, a crash signal and std::terminate give the terminal back at once.
// Only one Terminal may be active at a time.
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/text-screen.h"

namespace vtr::platform {

class Terminal : public Display, public Keyboard {
  public:
    // The process's own terminal: standard input and output, type from TERM. A type terminfo
    // does not know, and one that cannot put the cursor where it is told (dumb), is refused
    // with std::runtime_error naming it, the terminal as it was.
    Terminal();
    // A terminal on the given descriptors with the given terminfo type (tests, benchmarks).
    Terminal(int inFd, int outFd, const std::string& termType);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    double Present(const TextScreen& screen) override;
    void Beep() override;
    std::optional<Key> Poll(double timeoutSeconds) override;

    // Leaves full-screen mode and gives back the terminal modes and the signal handlers as
    // they were. Safe to call more than once; the destructor calls it.
    void Restore();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vtr::platform
