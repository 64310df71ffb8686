#include "engterm/dl-blocks.h"

#include "engterm/dl-frames.h"
#include "program/link-port.h"
#include "wire/reply-form.h"
#include "wire/reply-wait.h"

namespace vtr::engterm {

namespace {

// A failure of the port is shown by the error trap and the download goes on with its next step.
void Send(Session& t, platform::SerialPort& port, const std::vector<uint8_t>& bytes) {
    try {
        port.Write(bytes);
    } catch (const RunError& e) {
        Trap(t, e);
    }
}

}  // namespace

// Both ends are included, so lastBlock 3 covers four blocks. With 128-byte blocks and startAddress
// 256 these are image blocks 2 to 5; if one is blank and sendEmpty is false, the count is 3. The
// blank test must match the one in DownloadBlocks, or the total given to the view would be wrong.
int BlocksToSend(const DownloadImage& image, int startAddress, int lastBlock, bool sendEmpty) {
    int n = 0;
    for (int k = 0; k <= lastBlock; ++k)
        if (sendEmpty || !AllBlank(image.Block(startAddress / kBlockSize + k))) ++n;
    return n;
}

std::string WaitUnitReply(Session& t, platform::SerialPort& port) {
    std::string reply;
    try {
        frame::CollectReply(
            port, t.Platform().clock, [&t] { return t.view->Waiting(); }, reply);
    } catch (const RunError& e) {
        Trap(t, e);
    }
    if (reply.size() < 3) reply.clear();
    const char* text = frame::ReplyStatus(reply) == '7' ? "Error Code 7 Received"
                       : reply.empty()                  ? "Unit did not reply"
                                                        : nullptr;
    if (text) {
        t.view->Mistake(text);
        if (t.download) t.download->shown = text;
    }
    return reply;
}

DownloadResult DownloadBlocks(Session& t, int startAddress, int lastBlock, bool sendEmpty) {
    DownloadResult result;
    std::unique_ptr<platform::SerialPort> port;
    try {
        port = frame::OpenPort(t.Platform(), t.portOptions);
    } catch (const RunError& e) {
        // Nothing can be sent without the port: the download ends here.
        Trap(t, e);
        return result;
    }
    result.opened = true;
    // The record's payloads as the download goes: the start frame and the block frames sent.
    auto note = [&t, &result] {
        if (t.download)
            t.download->rec.record.payloads = "H\nblocks " + std::to_string(result.blocksSent);
    };
    note();
    Send(t, *port, StartFrame());
    t.view->Begin(lastBlock, BlocksToSend(*t.image, startAddress, lastBlock, sendEmpty));
    for (int k = 0; k <= lastBlock; ++k) {
        const int address = startAddress + kBlockSize * k;
        BlockBytes data = t.image->Block(address / kBlockSize);
        const bool send = sendEmpty || !AllBlank(data);
        t.view->Block(k, lastBlock, address, data, send);
        if (!send) continue;
        Send(t, *port, BlockFrame(address, data));
        ++result.blocksSent;
        note();
        std::string reply = WaitUnitReply(t, *port);
        if (reply.empty() || frame::ReplyStatus(reply) != '0') {
            result.stoppedAt = k;
            break;
        }
        t.view->Accepted(result.blocksSent);
    }
    t.view->Ending();
    Send(t, *port, EndFrame());
    result.endReply = WaitUnitReply(t, *port);
    try {
        port->Close();
    } catch (const RunError& e) {
        Trap(t, e);
    }
    return result;
}

std::string DownloadRecordResult(const DownloadResult& result) {
    if (result.stoppedAt >= 0) return "stopped " + std::to_string(result.stoppedAt);
    switch (FinalVerdict(result.endReply)) {
        case Verdict::kSentOk:
            return "ok";
        case Verdict::kNoReply:
            return "no-reply";
        case Verdict::kRefused:
        case Verdict::kUnknownReply:
            break;
    }
    return std::string("status ") + frame::ReplyStatus(result.endReply);
}

void FinalCheck(Session& t, const DownloadResult& result) {
    // The record, finished with the text shown here, else the last mistake shown before.
    auto finish = [&t, &result](const std::string& shown) {
        // A port failure outranks the result drawn from the replies.
        if (DownloadRecording* d = t.download)
            d->rec.Finish(d->portError.empty() ? DownloadRecordResult(result) : d->portError,
                          shown.empty() ? d->shown : shown);
    };
    if (!result.opened) {
        finish("");
        return;
    }
    // A download left early is never called complete, whatever the unit says to the end frame.
    const std::string incomplete =
        "Download stopped at Block " + std::to_string(result.stoppedAt) + " - not complete";
    auto mistake = [&t, &finish](const std::string& text) {
        t.view->Mistake(text);
        finish(text);
    };
    // A missing or unknown end reply decides the text shown even after an early stop, while the
    // record's result can still be "stopped N".
    switch (FinalVerdict(result.endReply)) {
        case Verdict::kNoReply:
            mistake("Unit did not reply");
            break;
        case Verdict::kUnknownReply:
            mistake("Unknown Reply from Unit");
            break;
        case Verdict::kRefused:
            // With every block accepted, no new text is shown here; the record takes the last one
            // kept.
            if (result.stoppedAt >= 0)
                mistake(incomplete);
            else
                finish("");
            break;
        case Verdict::kSentOk:
            if (result.stoppedAt >= 0) {
                mistake(incomplete);
            } else {
                const std::string prompt = "That sent O.K - Press any Key";
                // The record is finished before the prompt that asks for a key, so it does not
                // depend on the operator answering.
                finish(prompt);
                t.view->SentOk(prompt);
            }
            break;
    }
}

}  // namespace vtr::engterm
