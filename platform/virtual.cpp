/*
 * Stands in for the clock, keyboard, display and serial line without real time or devices. They
 * share one virtual clock: a wait does not sleep but advances it, so a run gives the same times on
 * each repeat. On the serial side, what the far end sends is queued in chunks with a due time, and
 * a port hands over a chunk once the clock has reached it. Line states, queue and byte records
 * live in MemorySerial, so they outlast a single open port.
 */
#include "platform/virtual.h"

#include <chrono>
#include <map>

#include "platform/errors.h"

namespace vtr::platform {

namespace {

// Seconds since 1970 of a local time taken as UTC, `extraSeconds` later.
int64_t SecondsOf(const LocalTime& t, int extraSeconds) {
    using namespace std::chrono;
    const sys_days day{year{t.year} / month{static_cast<unsigned>(t.month)} /
                       std::chrono::day{static_cast<unsigned>(t.day)}};
    // For 1970-01-02 01:00:00 and 5 extra seconds: 1 * 86400 + 3600 + 5 = 90005.
    return static_cast<int64_t>(day.time_since_epoch().count()) * 86400 + t.hour * 3600 +
           t.minute * 60 + t.second + extraSeconds;
}

}  // namespace

// Adds the whole elapsed seconds to the start and converts back through the calendar, so midnight,
// month ends and leap days carry over: 23:59:59 plus 1.5 seconds is 00:00:00 of the next day.
LocalTime VirtualClock::Now() const {
    using namespace std::chrono;
    const sys_seconds at{seconds{SecondsOf(start_, static_cast<int>(elapsed_))}};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return LocalTime{static_cast<int>(date.year()),
                     static_cast<int>(unsigned(date.month())),
                     static_cast<int>(unsigned(date.day())),
                     static_cast<int>(time.hours().count()),
                     static_cast<int>(time.minutes().count()),
                     static_cast<int>(time.seconds().count())};
}

// The start time is taken as UTC with no zone offset; fractions count here, so 1.25 elapsed
// seconds add 1250.
int64_t VirtualClock::UtcMillis() const {
    return SecondsOf(start_, 0) * 1000 + static_cast<int64_t>(elapsed_ * 1000);
}

// Queues one item per character, "{NAME}" or "{WAIT seconds}": "A{ENTER}{WAIT 2}" makes three. An
// unknown name or a brace that is not closed is typed as plain characters. A WAIT without a number
// throws from std::stod.
void ScriptedKeyboard::Type(std::string_view text) {
    static const std::map<std::string, Key, std::less<>> names = {
        {"ESC", Key::Char(keycode::kEscape)},
        {"ENTER", Key::Char(keycode::kEnter)},
        {"BS", Key::Char(keycode::kBackspace)},
        {"DEL", Key::Ext(scan::kDelete)},
        {"UP", Key::Ext(scan::kUp)},
        {"DOWN", Key::Ext(scan::kDown)},
        {"LEFT", Key::Ext(scan::kLeft)},
        {"RIGHT", Key::Ext(scan::kRight)},
        {"F1", Key::Ext(59)},
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            size_t end = text.find('}', i);
            if (end != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, end - i - 1);
                if (name.substr(0, 5) == "WAIT ") {
                    PushWait(std::stod(std::string(name.substr(5))));
                    // Left on the closing brace; the loop's own step moves past it.
                    i = end;
                    continue;
                }
                auto it = names.find(name);
                if (it != names.end()) {
                    Push(it->second);
                    i = end;
                    continue;
                }
            }
        }
        // The cast keeps character codes above 127 from turning negative.
        Push(Key::Char(static_cast<unsigned char>(text[i])));
    }
}

std::optional<Key> ScriptedKeyboard::Poll(double timeoutSeconds) {
    // Ends a program that goes on waiting for keys after the script has run out.
    if (items_.empty()) throw ScriptEnded();
    Item& item = items_.front();
    if (item.key) {
        Key k = *item.key;
        items_.pop_front();
        return k;
    }
    // A pause of the operator: let time pass, at most the caller's time-out at a go.
    double step = std::min(item.wait, std::max(timeoutSeconds, 0.0));
    if (timeoutSeconds <= 0) step = 0;
    // A pause of 2.5 polled with a time-out of 1 takes three calls, advancing 1, 1 and 0.5, and
    // each returns no key.
    clock_.Advance(step);
    item.wait -= step;
    // Repeated subtraction can leave a tiny remainder, which counts as finished.
    if (item.wait <= 1e-9) items_.pop_front();
    return std::nullopt;
}

double VirtualDisplay::Present(const TextScreen& screen) {
    double held = 0;
    if (TooSmall()) {
        // The hold is passed over in one step, and its length is returned so that callers can
        // leave it out of their time-outs.
        held = smallUntil_ - clock_.Elapsed();
        clock_.Advance(held);
        ++holds;
    }
    Shown(screen);
    return held;
}

class MemoryPort : public SerialPort {
  public:
    MemoryPort(MemorySerial& pair, PortOptions options) : pair_(pair), options_(options) {}
    ~MemoryPort() override { Close(); }

    void Write(const std::vector<uint8_t>& bytes) override {
        // Checked first, so a write refused for lack of DSR records no bytes and does not reach
        // the peer.
        CheckDsr();
        pair_.sent_.insert(pair_.sent_.end(), bytes.begin(), bytes.end());
        // The peer runs inside the write, and what it sends is queued before Write returns.
        if (pair_.peer_) pair_.peer_->OnBytes(bytes, pair_);
    }

    bool WaitReadable(double timeoutSeconds) override {
        auto& pending = pair_.pending_;
        double now = pair_.clock_.Elapsed();
        // The small tolerance absorbs rounding, so that a chunk the clock was just advanced to
        // counts as due.
        if (!pending.empty() && pending.front().due <= now + 1e-9) return true;
        if (!pending.empty() && pending.front().due <= now + timeoutSeconds) {
            // Advances just to the due time, not the full time-out: with a chunk due in 0.25 and a
            // time-out of 1, 0.25 passes.
            pair_.clock_.Advance(pending.front().due - now);
            return true;
        }
        pair_.clock_.Advance(timeoutSeconds);
        return false;
    }

    std::vector<uint8_t> ReadAvailable(size_t maxBytes) override {
        if (pair_.failRead_) throw RunError(pair_.failRead_, "serial read");
        auto& pending = pair_.pending_;
        std::vector<uint8_t> out;
        if (pending.empty() || pending.front().due > pair_.clock_.Elapsed() + 1e-9) return out;
        // One chunk per read, as the far end sent it.
        auto& chunk = pending.front().bytes;
        size_t n = std::min(maxBytes, chunk.size());
        out.assign(chunk.begin(), chunk.begin() + n);
        // What exceeds maxBytes stays at the front with its due time, ready for the next read.
        chunk.erase(chunk.begin(), chunk.begin() + n);
        if (chunk.empty()) pending.pop_front();
        pair_.received_.insert(pair_.received_.end(), out.begin(), out.end());
        return out;
    }

    // What is due by now, as a read takes it, and received like any other byte.
    Discarded Discard() override {
        if (pair_.failDiscard_) throw RunError(pair_.failDiscard_, "serial discard");
        auto& pending = pair_.pending_;
        Discarded out;
        // Stopping at the first chunk not yet due is enough, because Send keeps the due times in
        // order.
        while (!pending.empty() && pending.front().due <= pair_.clock_.Elapsed() + 1e-9) {
            const auto& bytes = pending.front().bytes;
            out.Take(bytes.data(), bytes.size());
            pair_.received_.insert(pair_.received_.end(), bytes.begin(), bytes.end());
            pending.pop_front();
        }
        return out;
    }

    void Close() override {
        // Without this the destructor of a port closed earlier would clear the queue and lines of
        // one opened since.
        if (closed_) return;
        closed_ = true;
        // What was not read goes with the port, and what is still on its way finds it closed.
        pair_.pending_.clear();
        pair_.open_ = false;
        pair_.rts_ = false;
        if (!options_.dt) pair_.dtr_ = false;
    }

    void CheckDsr() {
        if (!options_.ds && !pair_.dsr_) {
            // The full second of waiting for DSR passes before the error.
            pair_.clock_.Advance(1.0);
            throw RunError(kDeviceTimeout, "DSR not present");
        }
    }

  private:
    MemorySerial& pair_;
    PortOptions options_;
    bool closed_ = false;
};

std::unique_ptr<SerialPort> MemorySerial::Open(const PortOptions& options) {
    if (failOpen_) throw RunError(failOpen_, "COM" + std::to_string(options.port));
    if (open_) throw RunError(kDeviceUnavailable, "port already open");
    lastOptions_ = options;
    ++openCount_;
    open_ = true;
    dtr_ = true;
    rts_ = !options.rs;
    auto port = std::make_unique<MemoryPort>(*this, options);
    // Checked once the port object exists: if this throws, its destructor closes the port again
    // and the next Open is not refused as busy.
    port->CheckDsr();
    if (peer_) peer_->OnOpen();
    return port;
}

void MemorySerial::Send(std::vector<uint8_t> bytes, double delaySeconds) {
    double due = clock_.Elapsed() + delaySeconds;
    // Bytes cannot overtake those sent earlier: with a chunk due at 0.5, one sent at time 0 with
    // delay 0.1 is also due at 0.5.
    if (!pending_.empty()) due = std::max(due, pending_.back().due);
    pending_.push_back(Chunk{due, std::move(bytes)});
}

}  // namespace vtr::platform
