// One opening of the COM port for an operation: frames out, replies in.
#include "link/link.h"

#include "program/link-port.h"
#include "wire/reply-wait.h"

namespace vtr::link {

Link::Link(frame::Program& program)
    : program_(program), port_(frame::OpenPort(program, program.comOptions)) {}

Link::~Link() {
    // Unwinding from a run-time error: a second failure while closing changes nothing.
    try {
        // A destructor is noexcept by default, so a RunError let out of here would end the
        // program.
        Close();
    } catch (const RunError&) {
    }
}

void Link::SendFrame(char command, std::string_view payload, bool withChecksum) {
    if (!port_) throw RunError(kIllegalFunctionCall, "link closed");
    // What waits on the line came before this frame (a late reply, noise): it is no part of the
    // frame's reply. The trace shows it. (SendRaw does not: the CR LF after L follows at once.)
    port_->Discard();
    sent_ = command;
    SendRaw(
        BuildFrame(command, payload, program_.profile.checksumStart(program_.site), withChecksum));
}

void Link::SendRaw(const std::vector<uint8_t>& bytes) {
    // After Close the port is null, and sending then raises a run-time error instead of
    // dereferencing it.
    if (!port_) throw RunError(kIllegalFunctionCall, "link closed");
    port_->Write(bytes);
}

frame::Reply Link::ReadReply() {
    if (!port_) throw RunError(kIllegalFunctionCall, "link closed");
    frame::Kit& kit = program_.kit;
    std::string reply;
    try {
        frame::CollectReply(
            *port_, kit.Platform().clock,
            [&kit] {
                kit.TickClock();
                return kit.Screen().Present();
            },
            reply);
    } catch (RunError& e) {
        e.MarkDuringReply();
        throw;
    }
    return frame::JudgeReply(sent_, std::move(reply));
}

frame::Reply Link::Exchange(char command, std::string_view payload, bool withChecksum) {
    SendFrame(command, payload, withChecksum);
    return ReadReply();
}

void Link::Close() {
    if (!port_) return;
    // The member is emptied before the port is closed, so if closing throws, the destructor's own
    // Close finds nothing left to do.
    auto port = std::move(port_);
    port->Close();
}

}  // namespace vtr::link
