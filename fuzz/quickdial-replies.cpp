// The replies of portprog's quickdial option, as the input cut after each ETX gives them: the
// 99 entries read from the radio (V), the list saved, then the status replies of the 99
// entries written back (U).
#include "fleet/quickdial-list.h"
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::vector<std::string> replies = fuzz::SplitReplies(fuzz::Bytes(data, size));
    for (const std::string& r : replies) fleet::QuickdialReplyText(r);
    test::Scenario s(*fuzz::Programmers()[0]);
    fuzz::ReplyPeer peer(replies);
    s.serial.SetPeer(&peer);
    s.WriteConfig();
    fuzz::Run(s, "QNEW\rUSDN{ESC}{ESC}X");
    fuzz::Require(!s.serial.IsOpen(), "the port is closed after the option");
    if (s.HasFile("NEW.QDL")) {
        const std::string saved = s.ReadFile("NEW.QDL");
        fuzz::Require(fleet::FormatQuickdialFile(fleet::ParseQuickdialFile(saved)) == saved,
                      "a list read from the radio is saved whole");
    }
    return 0;
}
