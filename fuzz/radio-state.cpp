// radiosim's state file: a line that does not parse stops radiosim with the line and the
// reason; a state that parses is written back in a form that reads as the same state.
#include <stdexcept>

#include "fuzz/support/fuzz-run.h"
#include "radio/radio.h"

namespace {

bool Same(const vtr::radio::RadioState& a, const vtr::radio::RadioState& b) {
    return a.kind == b.kind && a.identity == b.identity && a.serial == b.serial &&
           a.texts == b.texts && a.software == b.software && a.block == b.block &&
           a.unformatted == b.unformatted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    radio::RadioState state;
    try {
        state = radio::ParseState(fuzz::Bytes(data, size));
    } catch (const std::runtime_error& e) {
        fuzz::Require(std::string(e.what()).rfind("line ", 0) == 0, "the reason names the line");
        return 0;
    }
    fuzz::Require(state.block.size() == radio::kBlockBytes, "the block keeps its size");
    const std::string written = radio::FormatState(state);
    radio::RadioState back;
    try {
        back = radio::ParseState(written);
    } catch (const std::runtime_error& e) {
        fuzz::Require(false, std::string("a written state does not read: ") + e.what());
    }
    fuzz::Require(Same(state, back), "a written state reads back as another state");
    // The radio answers with the state as loaded.
    radio::Radio r(state, radio::DefaultChecksumStart(state.kind));
    for (char c : std::string("RA")) r.Answer(radio::Frame{c, ""});
    return 0;
}
