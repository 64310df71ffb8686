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
        // Entry n came from reply n, up to the first that did not come.
        const fleet::QuickdialList back = fleet::ParseQuickdialFile(s.ReadFile("NEW.QDL"));
        for (int n = 1; n <= fleet::kQuickdialEntries; ++n) {
            const size_t i = static_cast<size_t>(n - 1);
            const std::string held =
                i < replies.size() ? fleet::QuickdialReplyText(replies[i]) : "";
            if (held.find_first_of(",\"") == std::string::npos)
                fuzz::Require(fuzz::KeptInPlace(held, back.Entry(n)),
                              "a list read from the radio is saved with its numbers in place");
        }
    }
    return 0;
}
