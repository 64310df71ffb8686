// The network file (".NET"): the reader, then the network option of each programmer on the
// file: loaded, every value and channel kept with Enter, and saved. A file that does not read
// stays as it was, byte for byte; a saved file reads back to what was saved.
#include "fuzz/support/fuzz-run.h"
#include "network/net-file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        network::NetworkRecord r = network::ParseNetworkFile(text);
        const std::string saved = network::FormatNetworkFile(r);
        fuzz::Require(network::FormatNetworkFile(network::ParseNetworkFile(saved)) == saved,
                      "a written network file reads back the same");
    } catch (const RunError&) {
        readable = false;
    }
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        s.WriteConfig();
        fuzz::RunOnDataFile(
            s, "FUZZ.NET", text,
            "GDEMO12\rFUZZ\r" + std::string(41, '\r') + "x" + std::string(32, '\r') + "x{ESC}X",
            readable, [](const std::string& after) {
                network::NetworkRecord back = network::ParseNetworkFile(after);
                fuzz::Require(network::FormatNetworkFile(back) == after, "the saved file is whole");
            });
    }
    return 0;
}
