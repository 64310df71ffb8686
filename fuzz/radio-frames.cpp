// The simulated radio reading what comes down the cable (radiosim takes any bytes a program or
// the line sends): frames of any letter and payload, noise, broken frames, in chunks of the
// sizes the input's first byte gives. Every reply is a whole frame.
#include "fuzz/support/fuzz-run.h"
#include "radio/radio.h"

namespace {

struct Collect : vtr::platform::PeerLine {
    void Send(std::vector<uint8_t> bytes, double) override {
        vtr::fuzz::Require(bytes.size() >= 3 && bytes.front() == vtr::radio::kStx &&
                               bytes.back() == vtr::radio::kEtx,
                           "a reply that is not a whole frame");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    for (radio::Kind kind : {radio::Kind::kPortable, radio::Kind::kMobile}) {
        radio::Radio r(kind);
        Collect line;
        for (size_t at = 1; at < size; at += chunk) {
            const size_t n = std::min(chunk, size - at);
            r.OnBytes(std::vector<uint8_t>(data + at, data + at + n), line);
        }
        // A fresh opening, then an interrogation, still answers as the radio always does.
        r.OnOpen();
        std::vector<uint8_t> a = {radio::kStx, 'A', radio::kEtx};
        r.OnBytes(a, line);
    }
    return 0;
}
