// The quickdial file (".QDL") of portprog: the reader, then the quickdial option on the file:
// the list paged through with Enter, saved, and sent to the radio model. A file that does not
// read stays as it was; a saved file reads back whole.
#include "fleet/quickdial-list.h"
#include "fuzz/support/fuzz-run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        fleet::QuickdialList list = fleet::ParseQuickdialFile(text);
        for (int n = 1; n <= fleet::kQuickdialEntries; ++n)
            fleet::QuickdialWritePayload(n, list.Entry(n));
        const fleet::QuickdialList back =
            fleet::ParseQuickdialFile(fleet::FormatQuickdialFile(list));
        // A line gives one item: what follows a comma or a quote in a number is not read back,
        // every other number is, each in its place.
        for (int n = 1; n <= fleet::kQuickdialEntries; ++n)
            if (list.Entry(n).find_first_of(",\"") == std::string::npos)
                fuzz::Require(fuzz::KeptInPlace(list.Entry(n), back.Entry(n)),
                              "a written quickdial file reads back with its numbers in place");
    } catch (const RunError&) {
        readable = false;
    }
    const frame::Profile& portprog = *fuzz::Programmers()[0];
    test::RadioFixture fixture(portprog);
    test::Scenario& s = fixture.s;
    fuzz::RunOnDataFile(s, "FUZZ.QDL", text, "QFUZZ\rE" + std::string(99, '\r') + "SDN{ESC}X",
                        readable,
                        [](const std::string& after) { fleet::ParseQuickdialFile(after); });
    return 0;
}
