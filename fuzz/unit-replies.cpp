// engterm's replies from the engineering unit, as the input cut after each ETX gives them: one
// to each block frame of a channel table download and to the end frame, and the verdict.
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    test::EngtermScenario s;
    fuzz::ReplyPeer peer(fuzz::SplitReplies(fuzz::Bytes(data, size)),
                         fuzz::ReplyPeer::FrameEnd::kWrite);
    s.serial.SetPeer(&peer);
    s.WriteConfig();
    s.WriteFile("CHAN.SRF", test::SRecords(0x8E00, test::Pattern(300)));
    fuzz::RunEngterm(s, "cchan\r{ESC}{ESC}{ESC}x", "/zeta");
    fuzz::Require(!s.serial.IsOpen(), "the port is closed after the download");
    return 0;
}
