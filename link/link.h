#pragma once
// The radio link of portprog and mobprog. A command frame is STX, the command letter, the
// payload, on some commands a frame checksum of two hex digits, and ETX. The radio always
// answers; a reply is collected until a chunk ends in ETX, or until 3 seconds have passed.
//
// One operation opens the link (the COM port, with the program's option text), exchanges one
// or more frames, and closes it; the destructor closes it on every path.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"
#include "program/program.h"
#include "wire/reply-form.h"

namespace vtr::link {

// The 8-bit frame checksum: the starting value plus every byte value carried by the payload.
// The payload of the checked frames (B, D) is hex pairs, so each pair is one byte value (a
// 16-bit value's four digits add as its high byte plus its low byte).
int FrameChecksum(int start, std::string_view hexPayload);
// STX, command, payload, [checksum as two hex digits], ETX.
std::vector<uint8_t> BuildFrame(char command, std::string_view payload, int checksumStart,
                                bool withChecksum);
// Which operation's texts a status character is shown with.
enum class StatusTexts { kProgramming, kDirectoryText };
// The text shown in the mistake box for a status other than "7" (empty status: no reply).
std::string StatusText(const frame::Program& program, const std::string& status, StatusTexts which);
// The mistake of a reply that is not well formed: "Portable gave an unreadable reply - A".
std::string UnreadableText(const frame::Program& program, char command);
// The mistake of a reply that is not well formed, or `noReply` when nothing came.
std::string FailedReplyText(const frame::Program& program, const frame::Reply& reply,
                            const std::string& noReply);

class Link {
  public:
    // OpenLink: opens the port with the program's comOptions.
    explicit Link(frame::Program& program);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // SendFrame: what waits unread on the line is thrown away (the trace shows it), then the
    // frame is written and drained before the reply is awaited.
    void SendFrame(char command, std::string_view payload, bool withChecksum = false);
    // Raw bytes after a frame (the CR LF after the L frame).
    void SendRaw(const std::vector<uint8_t>& bytes);
    // ReadReply: the reply to the frame last sent, possibly empty or not well formed.
    frame::Reply ReadReply();
    // SendFrame then ReadReply.
    frame::Reply Exchange(char command, std::string_view payload, bool withChecksum = false);
    // CloseLink.
    void Close();

  private:
    frame::Program& program_;
    std::unique_ptr<platform::SerialPort> port_;
    char sent_ = 0;  // the command of the frame last sent
};

}  // namespace vtr::link
