// site.cfg: every line either sets a key or stops with the file, the line and the reason.
#include "program/site-settings.h"

#include "fuzz/support/fuzz-run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    // Answers every environment lookup with nothing, so the outcome hangs on the input bytes alone
    // and a finding repeats on another machine.
    auto noEnv = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    try {
        frame::SiteSettings s = frame::ParseSiteSettings(text, "site.cfg", noEnv);
        fuzz::Require(s.portprogChecksumStart >= 0 && s.portprogChecksumStart <= 255 &&
                          s.mobprogChecksumStart >= 0 && s.mobprogChecksumStart <= 255 &&
                          s.tableMarker >= 0 && s.tableMarker <= 0xFFFF,
                      "a setting outside its range");
        for (const std::string& device : s.com) fuzz::Require(!device.empty(), "an empty device");
    } catch (const frame::SiteError& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An exception of another type is not caught here and ends the run.
        fuzz::Require(std::string(e.what()).rfind("site.cfg:", 0) == 0,
                      "the reason names the file");
    }
    return 0;
}
