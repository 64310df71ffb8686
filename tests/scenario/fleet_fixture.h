#pragma once
// A programmer at the P option's door: config.vtr, a network file and a radio of the matching
// kind on the in-memory cable.
#include <string>

#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "tests/scenario/fleet-builder.h"
#include "tests/scenario/radio_fixture.h"
#include "text/format.h"

namespace vtr::test {

inline network::NetworkRecord SampleNetwork() {
    network::NetworkRecord n = network::NetworkRecord::New();
    for (int c = 1; c <= 32; ++c) n.Channel(c) = 100 + c;
    n.Value(9) = 1;
    n.Value(10) = 2;
    n.Value(11) = 3;
    n.Value(12) = 1;
    n.Value(13) = 100;
    n.Value(14) = 300;
    n.Value(24) = 1;
    n.Value(25) = 1;
    n.Value(26) = 1;  // ACKB support
    n.Value(27) = 2;  // RQQ and SDM2
    n.Value(28) = 1;  // high priority
    n.Value(29) = 1;  // FOACSU
    n.Value(31) = 1;
    n.Value(32) = 1;
    n.Value(33) = 50;
    n.Value(41) = 0x81;  // call diversion may be enabled
    return n;
}

// The hex digits of the block a radio keeps, as a B payload carries them.
inline std::string BlockDigits(const std::vector<uint8_t>& block) {
    std::string out;
    for (uint8_t b : block) out += frame::Hex2(b);
    return out;
}

struct FleetFixture : RadioFixture {
    explicit FleetFixture(bool mobile) : RadioFixture(mobile) {
        s.WriteConfig("DEMO12", 1, {11, 1, 33, 71, 55, 566, 7, 8, 9, 10, 11, 12, 13, 0x1234});
        s.WriteFile("TEST.NET", network::FormatNetworkFile(SampleNetwork()));
    }
    void WriteNetwork(const network::NetworkRecord& n) {
        s.WriteFile("TEST.NET", network::FormatNetworkFile(n));
    }
    void WriteFleet(const fleet::FleetRecord& f, const std::string& name = "CUST1.FLE") {
        s.WriteFile(name, fleet::FormatFleetFile(f));
    }
    fleet::FleetRecord SavedFleet(const std::string& name = "CUST1.FLE") const {
        return fleet::ParseFleetFile(s.ReadFile(name));
    }
    // The frames the radio received, as letters.
    std::string Letters() const {
        std::string out;
        for (const auto& f : radio.frames) out += f.letter;
        return out;
    }
    bool MistakeSeen(const std::string& text) const {
        return s.Seen(24, 1, "MISTAKE -  " + text + " - press <ESC> ");
    }
};

// A fleet that passes the checks before programming.
inline fleet::FleetRecord SampleFleet() {
    namespace fv = fleet::fv;
    return FleetBuilder()
        .Ident(5, 1234)
        .Set(fv::kData, 1)
        .Set(fv::kAux, 160)
        .Set(fv::kCategory, 3)
        .Groups(8001)
        .Directory(1, 5, 1001)
        .Directory(2, fleet::kStatusPrefix, 7)
        .Set(fv::kIbi, 200)
        .Set(fv::kGbi, 100)
        .Pstn(1, "01234567")
        .Pabx(2, "200")
        .On({fv::kAutoAckb, fv::kCallDiversion});
}

// Keys from the main menu to the box screen of network TEST and fleet CUST1, flags unchanged.
inline const std::string kToBoxes = "PTEST\rCUST1\rN";

}  // namespace vtr::test
