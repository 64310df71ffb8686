// The replies of the R option: portprog's identity reply (R) and both programmers' personality
// image (A), as the input cut after each ETX gives them, shown on the read-back screen. Replies
// of any length and content: short, long, cut off, noise.
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::vector<std::string> replies = fuzz::SplitReplies(fuzz::Bytes(data, size));
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        fuzz::ReplyPeer peer(replies);
        s.serial.SetPeer(&peer);
        s.WriteConfig();
        fuzz::Run(s, "R{ESC}R{ESC}X");
        fuzz::Require(!s.serial.IsOpen(), "the port is closed after the option");
    }
    return 0;
}
