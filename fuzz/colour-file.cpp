// vantora.col: the colour table reader, then both programmers drawing their title and main
// screens in the colours of the file, and the mistake box.
#include "fuzz/support/fuzz-run.h"
#include "screen/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    std::array<int, 32> colours{};
    frame::ApplyColourFile(text, colours);
    for (int c : colours) fuzz::Require(c >= 0 && c <= 31, "a colour outside 0-31");
    for (const frame::Profile* profile : fuzz::Programmers()) {
        test::Scenario s(*profile);
        s.WriteConfig();
        s.WriteFile("vantora.col", text);
        // G with a wrong password draws the parameter frame, then the main screen again.
        fuzz::Run(s, "GWRONG1\rX");
    }
    return 0;
}
