// engterm's S-record files (".SRF"): the kind check and the reading into the download image,
// then engterm itself reading the file as each of the four kinds and sending it to the unit
// model, with the diagnostic line shown.
#include "engterm/srec-kind.h"
#include "engterm/srec-lines.h"
#include "engterm/srec-load.h"
#include "fuzz/support/fuzz-run.h"

namespace {

struct Quiet : vtr::engterm::LoadObserver {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    for (char key : std::string("HTCN")) {
        engterm::TextReader reader(text);
        engterm::LineSplitter lines(reader);
        engterm::RecogniseKind(lines, *engterm::KindForKey(key));
    }
    {
        engterm::TextReader reader(text);
        engterm::LineSplitter lines(reader);
        engterm::DownloadImage image;
        Quiet quiet;
        engterm::LoadResult r = engterm::LoadSRecords(lines, image, quiet);
        fuzz::Require(r.ok() || r.line >= 1, "a failure names its line");
    }
    test::EngtermScenario s;
    s.WriteConfig();
    s.WriteFile("FUZZ.SRF", text);
    fuzz::RunEngterm(s, "hfuzz\r{ESC}{ESC}tfuzz\r{ESC}{ESC}cfuzz\r{ESC}{ESC}nfuzz\r{ESC}{ESC}x",
                     "/zeta");
    return 0;
}
