#pragma once
// The machine without a screen, for the command-line modes that run over ssh, in cron or in a
// pipe: no curses, no terminal modes changed. A stop signal (SIGINT, SIGTERM, SIGHUP) only
// sets a flag; the program acts on it at its next wait, between frames, by unwinding with
// Terminated, so that the port is closed and the record of the radio being written says so.
#include <iosfwd>
#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace vtr::platform {

// While it lives, the stop signals are caught (the handlers before it are put back after).
class StopSignalsCaught {
  public:
    StopSignalsCaught();
    ~StopSignalsCaught();
    StopSignalsCaught(const StopSignalsCaught&) = delete;
    StopSignalsCaught& operator=(const StopSignalsCaught&) = delete;
};

// From now on a write to a pipe whose reader is gone fails (the stream goes bad) instead of
// ending the process with SIGPIPE. Windows has no such signal: nothing to do there.
void IgnoreBrokenPipe();

// The stop signal that arrived, 0 when none; ThrowIfStopped unwinds with Terminated for it.
int PendingStopSignal();
void ThrowIfStopped();

// True when `stream` is the process's standard output or standard error (std::cout, std::cerr,
// std::clog) and that goes to a terminal: progress may then be redrawn in place.
bool IsTerminal(const std::ostream& stream);
// True when standard input is a terminal (an operator can answer questions on it).
bool StandardInputIsTerminal();

// A keyboard with no keys: every wait passes its time and looks for a stop signal.
class NoKeys : public Keyboard {
  public:
    explicit NoKeys(Clock& clock) : clock_(clock) {}
    std::optional<Key> Poll(double timeoutSeconds) override;

  private:
    Clock& clock_;
};

// A clock whose sleeps end at a stop signal (and unwind with Terminated).
class StoppableClock : public Clock {
  public:
    explicit StoppableClock(Clock& inner) : inner_(inner) {}
    LocalTime Now() const override { return inner_.Now(); }
    int64_t UtcMillis() const override { return inner_.UtcMillis(); }
    double Elapsed() const override { return inner_.Elapsed(); }
    void Sleep(double seconds) override;

  private:
    Clock& inner_;
};

}  // namespace vtr::platform
