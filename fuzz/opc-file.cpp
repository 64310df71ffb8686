// The open channel file (".OPC") of portprog: the reader, then the open channels option on
// the file: every number kept with Enter, the channels sent to the radio model, the file
// saved. A file that does not read stays as it was; a saved file reads back whole.
#include "fuzz/support/fuzz-run.h"
#include "network/opc-record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        network::OpenChannelRecord r = network::ParseOpcFile(text);
        for (int n = 1; n <= network::kOpcNumbers; ++n) network::OpcDisplayText(r, n);
        try {
            network::OpenChannelPayload(r);  // a frequency beyond 16 bits of steps: error 6
        } catch (const RunError& e) {
            fuzz::Require(e.number() == kOverflow, "the payload fails only by overflow");
        }
        const std::string saved = network::FormatOpcFile(r);
        fuzz::Require(network::FormatOpcFile(network::ParseOpcFile(saved)) == saved,
                      "a written open channel file reads back the same");
    } catch (const RunError&) {
        readable = false;
    }
    const frame::Profile& portprog = *fuzz::Programmers()[0];
    test::RadioFixture fixture(portprog);
    test::Scenario& s = fixture.s;
    fuzz::RunOnDataFile(
        s, "FUZZ.OPC", text, "ODEMO12\rFUZZ\rE" + std::string(29, '\r') + "DS{ESC}{ESC}X", readable,
        [](const std::string& after) {
            fuzz::Require(network::FormatOpcFile(network::ParseOpcFile(after)) == after,
                          "the saved open channel file is whole");
        });
    return 0;
}
