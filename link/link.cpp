// One opening of the COM port for an operation: frames out, replies in.
#include "link/link.h"

#include <algorithm>

#include "frame/link-port.h"

namespace vtr::link {

namespace {
// The longest reply of a radio is about 260 characters; more than this is noise and is read
// but not kept, so a flood cannot exhaust memory.
constexpr size_t kMaxReply = 4096;
// Bytes taken from the port at a time.
constexpr size_t kChunk = 4096;
// Longest single wait: the clock on row 1 is redrawn between waits, so it never lags more
// than this behind (the same step as the key and pause waits of the kit).
constexpr double kWaitSlice = 0.25;
}  // namespace

Link::Link(frame::Program& program)
    : program_(program), port_(frame::OpenPort(program, program.comOptions)) {}

Link::~Link() {
    // Unwinding from a run-time error: a second failure while closing changes nothing.
    try {
        Close();
    } catch (const RunError&) {
    }
}

void Link::SendFrame(char command, std::string_view payload, bool withChecksum) {
    SendRaw(
        BuildFrame(command, payload, program_.profile.checksumStart(program_.site), withChecksum));
}

void Link::SendRaw(const std::vector<uint8_t>& bytes) {
    if (!port_) throw RunError(kIllegalFunctionCall, "link closed");
    port_->Write(bytes);
}

std::string Link::ReadReply() {
    if (!port_) throw RunError(kIllegalFunctionCall, "link closed");
    frame::Kit& kit = program_.kit;
    platform::Clock& clock = kit.Platform().clock;
    std::string reply;
    try {
        // The time the screen held the wait (too small a terminal) is added to the deadline:
        // it does not count against the 3 seconds.
        double deadline = clock.Elapsed() + kReplyTimeout;
        for (;;) {
            kit.TickClock();
            deadline += kit.Screen().Present();
            // What has arrived is read before the time is looked at, however long the wait
            // was held.
            double left = deadline - clock.Elapsed();
            if (port_->WaitReadable(std::clamp(left, 0.0, kWaitSlice))) {
                std::vector<uint8_t> chunk = port_->ReadAvailable(kChunk);
                size_t keep = std::min(chunk.size(), kMaxReply - std::min(reply.size(), kMaxReply));
                reply.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(keep));
                // Only the last character of a chunk ends the reply.
                if (!chunk.empty() && chunk.back() == kEtx) return reply;
            }
            if (clock.Elapsed() >= deadline) return reply;
        }
    } catch (RunError& e) {
        e.MarkDuringReply();
        throw;
    }
}

std::string Link::Exchange(char command, std::string_view payload, bool withChecksum) {
    SendFrame(command, payload, withChecksum);
    return ReadReply();
}

void Link::Close() {
    if (!port_) return;
    auto port = std::move(port_);
    port->Close();
}

}  // namespace vtr::link
