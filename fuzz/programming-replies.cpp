// The replies of the programming run, as the input cut after each ETX gives them: portprog's
// identity (R), mobprog's personality image (A) with its serial number and check bits, the
// status replies of B and D; and mobprog's read-back of the fleet numbers from the image
// ([R] on the box screen). Replies of any length and content: short, long, cut off, noise.
#include "fuzz/support/fuzz-run.h"
#include "fuzz/support/reply-peer.h"
#include "tests/scenario/fleet_fixture.h"
#include "wire/reply-form.h"

namespace {

void RunWith(const vtr::frame::Profile& profile, const std::vector<std::string>& replies,
             const std::string& keys) {
    using namespace vtr;
    test::Scenario s(profile);
    fuzz::ReplyPeer peer(replies);
    s.serial.SetPeer(&peer);
    s.WriteConfig("DEMO12", 1, {11, 1, 33, 71, 55, 566, 7, 8, 9, 10, 11, 12, 13, 0x1234});
    s.WriteFile("TEST.NET", network::FormatNetworkFile(test::SampleNetwork()));
    s.WriteFile("CUST1.FLE", fleet::FormatFleetFile(test::SampleFleet()));
    fuzz::Run(s, keys);
    fuzz::Require(!s.serial.IsOpen(), "the port is closed after the option");
    // mobprog builds B only on a well-formed image, and sends the serial that image gave.
    const std::string sent(s.serial.Sent().begin(), s.serial.Sent().end());
    const size_t b = sent.find(
        "\x02"
        "B");
    if (profile.name == "mobprog" && b != std::string::npos && !replies.empty()) {
        fuzz::Require(frame::FormOf('A', replies[0]) == frame::ReplyForm::kWellFormed &&
                          replies[0].size() == 260,
                      "B is built on an image");
        fuzz::Require(sent.substr(b + 2 + 248, 6) == replies[0].substr(253, 6),
                      "B carries the serial the image gave");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::vector<std::string> replies = fuzz::SplitReplies(fuzz::Bytes(data, size));
    // Program; on a failure the retry is refused; no other radio; the fleet not saved.
    const std::string program = test::kToBoxes + "PY" + "N" + "N" + "N" + "{ESC}{ESC}N{ESC}X";
    for (const frame::Profile* profile : fuzz::Programmers()) {
        RunWith(*profile, replies, program);
        if (profile->name == "mobprog")
            RunWith(*profile, replies, test::kToBoxes + "R" + "{ESC}{ESC}{ESC}N" + "N{ESC}X");
    }
    return 0;
}
