// The master channel data file (".CLN"): its first line sets the channel attributes of
// channel words 2-10. Run through the network option of each programmer on a network with the
// master channel feature: the file is chosen, applied, and the network saved.
#include "fuzz/support/fuzz-run.h"
#include "network/net-file.h"
#include "network/net-master.h"
#include "tests/scenario/network_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    try {
        network::NetworkRecord r = network::NetworkRecord::New();
        for (int n = 1; n <= network::kChannelWords; ++n) r.Channel(n) = 0x7FFF;
        network::ApplyMasterAttributes(r, network::MasterFirstLine(text));
        for (int n = 1; n <= network::kChannelWords; ++n)
            fuzz::Require((r.Channel(n) & 0xC3FF) == 0x43FF, "only the attribute bits change");
    } catch (const RunError& e) {
        fuzz::Require(e.number() == kInputPastEnd, "an empty file is error 62");
    }
    // A network whose values pass every limit, with the feature bit set and channel 1 in use.
    std::map<int, int> lines = test::net::NewRecordLines({{41, 0x80}, {42, 100}});
    const std::string network = test::net::Lines(lines);
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        s.WriteConfig();
        s.WriteFile("BASE.NET", network);
        s.WriteFile("MASTER.CLN", text);
        fuzz::Run(s, "GDEMO12\rBASE\r" + std::string(41, '\r') + "x" + std::string(32, '\r') +
                         "MASTER\rx{ESC}X");
        fuzz::Require(s.ReadFile("MASTER.CLN") == text, "the master file is never written");
        const std::string after = s.ReadFile("BASE.NET");
        if (after != network)
            fuzz::Require(network::FormatNetworkFile(network::ParseNetworkFile(after)) == after,
                          "the saved network file is whole");
    }
    return 0;
}
