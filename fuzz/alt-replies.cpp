// The replies of the additional networks option, as the input cut after each ETX gives them:
// the table read from the radio (L), saved to a file, then the status reply of the write
// (W, mobprog K).
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"
#include "network/alt-table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string input = fuzz::Bytes(data, size);
    network::ParseAltReply(input);
    const std::vector<std::string> replies = fuzz::SplitReplies(input);
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        fuzz::ReplyPeer peer(replies);
        s.serial.SetPeer(&peer);
        s.WriteConfig();
        fuzz::Run(s, "ANEW\rUSD{ESC}{ESC}X");
        fuzz::Require(!s.serial.IsOpen(), "the port is closed after the option");
        if (s.HasFile("NEW.ATL")) {
            const std::string saved = s.ReadFile("NEW.ATL");
            fuzz::Require(network::FormatAltFile(network::ParseAltFile(saved)) == saved,
                          "a table read from the radio is saved whole");
        }
    }
    return 0;
}
