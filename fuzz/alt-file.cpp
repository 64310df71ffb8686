// The alternative network file (".ATL"): the reader, then the additional networks option of
// each programmer on the file: its table edited with Enter kept, saved and written to the
// radio model. A file that does not read stays as it was; a saved file reads back whole.
#include "fuzz/support/fuzz-run.h"
#include "network/alt-table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        network::AltTable t = network::ParseAltFile(text);
        for (int k = 1; k <= network::kAltEntries; ++k) network::AltEntryMaximum(t, k);
        network::AltWritePayload(t, 0x5AA5);
        const std::string saved = network::FormatAltFile(t);
        fuzz::Require(network::FormatAltFile(network::ParseAltFile(saved)) == saved,
                      "a written table file reads back the same");
    } catch (const RunError&) {
        readable = false;
    }
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::RadioFixture fixture(*profile);
        test::Scenario& s = fixture.s;
        fuzz::RunOnDataFile(
            s, "FUZZ.ATL", text, "AFUZZ\rE" + std::string(24, '\r') + "SD{ESC}{ESC}X", readable,
            [](const std::string& after) {
                fuzz::Require(network::FormatAltFile(network::ParseAltFile(after)) == after,
                              "the saved table file is whole");
            });
    }
    return 0;
}
