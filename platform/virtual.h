#pragma once
// Virtual backends for the tests: a clock that moves only when the program waits, a keyboard
// that plays a script, a window for the screen that can be made too small for a while, and an
// in-memory serial pair whose far end is a SerialPeer (the radio model) answering in virtual
// time.
#include <deque>
#include <functional>
#include <optional>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/text-screen.h"

namespace vtr::platform {

class VirtualClock : public Clock {
  public:
    explicit VirtualClock(LocalTime start = LocalTime{2026, 12, 22, 10, 30, 0}) : start_(start) {}
    LocalTime Now() const override;
    // The start taken as UTC, plus the virtual time gone by.
    int64_t UtcMillis() const override;
    double Elapsed() const override { return elapsed_; }
    void Sleep(double seconds) override {
        if (seconds > 0) elapsed_ += seconds;
    }
    void Advance(double seconds) { Sleep(seconds); }

  private:
    LocalTime start_;
    double elapsed_ = 0;
};

// The end of a key script: the program unwinds as at a stop signal (SIGHUP, as when the
// operator's terminal goes away), so the programs end a scenario as they end a real run; a
// harness that must tell the two apart catches this type first.
class ScriptEnded : public Terminated {
  public:
    static constexpr int kHangUp = 1;  // SIGHUP's number (mingw's <csignal> has no SIGHUP)
    ScriptEnded() : Terminated(kHangUp) {}
    const char* what() const noexcept override { return "key script ended"; }
};

// Plays keys in order. A wait item lets virtual time pass as if the operator paused. When the
// script is used up, Poll throws ScriptEnded, which ends the scenario.
class ScriptedKeyboard : public Keyboard {
  public:
    explicit ScriptedKeyboard(VirtualClock& clock) : clock_(clock) {}
    void Push(Key key) { items_.push_back(Item{key, 0}); }
    void PushWait(double seconds) { items_.push_back(Item{std::nullopt, seconds}); }
    // Adds text as keys. Braced names stand for special keys: {ESC} {ENTER} {BS} {DEL} {UP}
    // {DOWN} {LEFT} {RIGHT} {F1} and {WAIT n} (n seconds of virtual time); "\r" is Enter.
    void Type(std::string_view text);
    bool Empty() const { return items_.empty(); }
    size_t Remaining() const { return items_.size(); }
    std::optional<Key> Poll(double timeoutSeconds) override;

  private:
    struct Item {
        std::optional<Key> key;
        double wait;
    };
    VirtualClock& clock_;
    std::deque<Item> items_;
};

// The window the virtual screen is shown in. As a terminal can be resized, it can be made too
// small for a while: a Present meanwhile holds the program, as the terminal's notice to
// enlarge it does, until the window is big again. Virtual time passes while it holds (the far
// end's bytes go on arriving), and Present returns the time held.
class VirtualDisplay : public Display {
  public:
    explicit VirtualDisplay(VirtualClock& clock) : clock_(clock) {}
    // From now on the window is too small for `seconds` of virtual time.
    void ShrinkFor(double seconds) { smallUntil_ = clock_.Elapsed() + seconds; }
    bool TooSmall() const { return clock_.Elapsed() < smallUntil_ - 1e-9; }
    double Present(const TextScreen& screen) override;
    void Beep() override { ++beeps; }

    int beeps = 0;
    int holds = 0;  // presents that found the window too small

  protected:
    // Each grid presented in a window big enough.
    virtual void Shown(const TextScreen&) {}

  private:
    VirtualClock& clock_;
    double smallUntil_ = 0;
};

// What the far end of the in-memory cable uses to answer.
class PeerLine {
  public:
    virtual ~PeerLine() = default;
    // Bytes arrive at the program delaySeconds of virtual time after the write that caused them.
    virtual void Send(std::vector<uint8_t> bytes, double delaySeconds = 0) = 0;
};

class SerialPeer {
  public:
    virtual ~SerialPeer() = default;
    virtual void OnOpen() {}
    virtual void OnBytes(const std::vector<uint8_t>& bytes, PeerLine& line) = 0;
};

// The in-memory pair: opens ports that deliver every written byte to the peer at once and
// queue its answers in virtual time. It records the modem lines and every byte both ways.
class MemorySerial : public SerialOpener, private PeerLine {
  public:
    MemorySerial(VirtualClock& clock, SerialPeer* peer = nullptr) : clock_(clock), peer_(peer) {}
    void SetPeer(SerialPeer* peer) { peer_ = peer; }
    std::unique_ptr<SerialPort> Open(const PortOptions& options) override;

    // Line state seen from the far end.
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }
    bool IsOpen() const { return open_; }
    int OpenCount() const { return openCount_; }
    std::optional<PortOptions> LastOptions() const { return lastOptions_; }
    const std::vector<uint8_t>& Sent() const { return sent_; }
    const std::vector<uint8_t>& Received() const { return received_; }
    void ClearLog() {
        sent_.clear();
        received_.clear();
    }

    // Faults: the far end holds DSR low; the device cannot be opened (error number); reading
    // the far end's bytes fails with an error number (a pulled cable is 57); discarding what
    // waits fails with one (a cable pulled before the open's discard or a frame's).
    void SetDsr(bool present) { dsr_ = present; }
    void FailOpen(int errorNumber) { failOpen_ = errorNumber; }
    void FailRead(int errorNumber) { failRead_ = errorNumber; }
    void FailDiscard(int errorNumber) { failDiscard_ = errorNumber; }
    // Queues bytes for the program as if the far end had sent them unasked. Queued before an
    // open, they wait there for it; a port's close drops what it had not read.
    void Inject(std::vector<uint8_t> bytes, double delaySeconds = 0) {
        Send(std::move(bytes), delaySeconds);
    }

  private:
    friend class MemoryPort;
    void Send(std::vector<uint8_t> bytes, double delaySeconds) override;
    struct Chunk {
        double due;
        std::vector<uint8_t> bytes;
    };
    VirtualClock& clock_;
    SerialPeer* peer_;
    std::deque<Chunk> pending_;
    std::vector<uint8_t> sent_;
    std::vector<uint8_t> received_;
    std::optional<PortOptions> lastOptions_;
    bool dtr_ = false;
    bool rts_ = false;
    bool open_ = false;
    bool dsr_ = true;
    int openCount_ = 0;
    int failOpen_ = 0;
    int failRead_ = 0;
    int failDiscard_ = 0;
};

}  // namespace vtr::platform
