#pragma once
// The block download: the kind window of the image goes to the unit one 128-byte block per
// frame, each frame waiting for the unit's reply before the next is sent; then the end frame
// and the final verdict. The port is open only while the download runs.
#include <string>

#include "engterm/eng-session.h"
#include "platform/serial.h"

namespace vtr::engterm {

struct DownloadResult {
    bool opened = false;  // the port could be opened: frames were sent
    std::string endReply;
    int stoppedAt = -1;     // the block whose reply ended the loop early; -1: every block went
    int blocksSent = 0;     // block frames sent
    std::string portError;  // the record's result for the first failure of the port; empty: none
};

// How many block frames a download of the blocks 0..lastBlock from startAddress sends.
int BlocksToSend(const DownloadImage& image, int startAddress, int lastBlock, bool sendEmpty);
// Sends start frame, the blocks 0..lastBlock from startAddress (all-blank blocks only when
// sendEmpty), and the end frame, telling the session's view as it goes.
DownloadResult DownloadBlocks(Session& t, int startAddress, int lastBlock, bool sendEmpty);
// Collects a reply until a chunk ends with ETX or 3 seconds have passed; fewer than 3
// characters give an empty reply. Shows "Error Code 7 Received" or "Unit did not reply".
std::string WaitUnitReply(Session& t, platform::SerialPort& port);
// The verdict on the reply to the end frame. The download's record (t.download, when there is
// one) is finished with it: after the mistake that tells a failure, before the success prompt.
void FinalCheck(Session& t, const DownloadResult& result);
// The register's result of a download without a failure of the port: "stopped N" (the block
// whose reply ended it early), else by the reply to the end frame: "ok", "no-reply" or
// "status X" (its status character).
std::string DownloadRecordResult(const DownloadResult& result);

}  // namespace vtr::engterm
