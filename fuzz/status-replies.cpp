// The status replies of portprog's directory text download (X) and open channel download (S),
// as the input cut after each ETX gives them: each option takes the next reply.
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::vector<std::string> replies = fuzz::SplitReplies(fuzz::Bytes(data, size));
    test::Scenario s(*fuzz::Programmers()[0]);
    fuzz::ReplyPeer peer(replies);
    s.serial.SetPeer(&peer);
    s.WriteConfig();
    // The directory text sent twice (another radio: yes), then the open channels once.
    fuzz::Run(s, "ENEW\rDYN{ESC}{ESC}ODEMO12\rNEW\rDN{ESC}{ESC}X");
    fuzz::Require(!s.serial.IsOpen(), "the port is closed after the option");
    return 0;
}
