// The directory text file (".DRT") of portprog: the reader, then the directory text option on
// the file: the names kept with Enter, saved, and sent to the radio model. A file that does not
// read stays as it was; a saved file reads back whole.
#include "fleet/dirtext-list.h"
#include "fuzz/support/fuzz-run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        fleet::DirectoryText t = fleet::ParseDirectoryFile(text);
        fuzz::Require(fleet::DirectoryTextPayload(t).size() == 128, "the payload is 128 bytes");
        const fleet::DirectoryText back = fleet::ParseDirectoryFile(fleet::FormatDirectoryFile(t));
        // A line gives one item: what follows a comma or a quote in a name is not read back,
        // every other name is, each in its place.
        for (int n = 1; n <= fleet::kDirectoryEntries; ++n)
            if (t.Entry(n).find_first_of(",\"") == std::string::npos)
                fuzz::Require(back.Entry(n) == t.Entry(n),
                              "a written directory text file reads back with its names in place");
    } catch (const RunError&) {
        readable = false;
    }
    test::RadioFixture fixture(*fuzz::Programmers()[0]);
    test::Scenario& s = fixture.s;
    fuzz::RunOnDataFile(s, "FUZZ.DRT", text, "EFUZZ\rE" + std::string(20, '\r') + "SDN{ESC}X",
                        readable,
                        [](const std::string& after) { fleet::ParseDirectoryFile(after); });
    return 0;
}
