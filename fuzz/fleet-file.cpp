// The fleet file (".FLE"): the reader, then the P option of each programmer on the file and a
// sound network: the flag and box screens filled from it, a radio programmed, the fleet saved.
// A file that does not read stays as it was, byte for byte; a saved file reads back whole.
#include "fleet/fleet-file.h"

#include "fuzz/support/fuzz-run.h"
#include "tests/scenario/fleet_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    bool readable = true;
    try {
        const fleet::FleetRecord held = fleet::ParseFleetFile(text);
        const fleet::FleetRecord back = fleet::ParseFleetFile(fleet::FormatFleetFile(held));
        for (int n = 1; n <= fleet::kFleetValues; ++n)
            fuzz::Require(back.Value(n) == held.Value(n), "a written fleet value reads back");
        for (int i = 1; i <= fleet::kNumberTexts; ++i)
            fuzz::Require(fuzz::KeptInPlace(held.Number(i), back.Number(i), "\"\r\n\t\x1a"),
                          "a written fleet file reads back with its number texts in place");
    } catch (const RunError&) {
        readable = false;
    }
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::RadioFixture fixture(*profile);
        test::Scenario& s = fixture.s;
        s.WriteConfig("DEMO12", 1, {11, 1, 33, 71, 55, 566, 7, 8, 9, 10, 11, 12, 13, 0x1234});
        s.WriteFile("TEST.NET", network::FormatNetworkFile(test::SampleNetwork()));
        // Program, no other radio, save the fleet; then the next consecutive ident, the one
        // after that refused, and out without saving.
        fuzz::RunOnDataFile(s, "CUST1.FLE", text,
                            test::kToBoxes + "PY" + "N" + "Y" + test::kToBoxes + "PY" + "CY" +
                                "CN" + "{ESC}N" + "X",
                            readable,
                            [](const std::string& after) { fleet::ParseFleetFile(after); });
    }
    return 0;
}
