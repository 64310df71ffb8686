// The message override file (pstring2.txt, mstring1.txt): the item reader, then each
// programmer with the file in place of its built-in texts: the title, the main screen (whose
// option letters come from the texts), the R option against the radio model, the network
// option's first screens and the exit.
#include "fuzz/support/fuzz-run.h"
#include "screen/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    frame::OverrideItems(text);
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::RadioFixture fixture(*profile);
        test::Scenario& s = fixture.s;
        s.WriteFile(profile->overrideFile, text);
        // The letters as built in; with other texts most of these keys are simply refused.
        fuzz::Run(s, "R{ESC}R{ESC}GDEMO12\rNEW\r{ESC}{ESC}{ESC}GX{ESC}X");
    }
    return 0;
}
