#include "apps/sample-files.h"

#include "fleet/fleet-file.h"
#include "fleet/fleet-record.h"
#include "network/net-file.h"
#include "network/network-record.h"

namespace vtr::apps {

namespace {

// A regional network of eight search channels, every value within the editor's limits; value
// 41 allows call diversion per fleet and takes no master channel file.
network::NetworkRecord SampleNetwork() {
    network::NetworkRecord n = network::NetworkRecord::New();
    n.Value(1) = 0x1001;  // a zone entry of the access authorisation data
    n.Value(10) = 2;      // LZ
    n.Value(11) = 2;      // LA
    n.Value(12) = 0x12;   // NET/OPID
    n.Value(13) = 100;    // lowest network channel
    n.Value(14) = 300;    // highest network channel
    n.Value(16) = 1;      // home area
    n.Value(19) = 1;      // home zone
    n.Value(24) = 1;
    n.Value(25) = 1;
    n.Value(26) = 1;  // ACKB support
    n.Value(27) = 1;  // RQQ
    n.Value(31) = 1;
    n.Value(32) = 1;
    n.Value(33) = 50;
    n.Value(34) = 30;
    n.Value(36) = 5;
    n.Value(37) = 10;
    n.Value(38) = 30;
    n.Value(39) = 60;
    n.Value(41) = 0x01;
    for (int c = 1; c <= 8; ++c) n.Channel(c) = 100 + 25 * (c - 1);
    return n;
}

// One customer: individual ident 101 of prefix 20, two groups, a directory of three entries,
// one PSTN number; IBI and GBI 0 (even, not above the ident).
fleet::FleetRecord SampleFleet() {
    fleet::FleetRecord f = fleet::FleetRecord::New();
    f.Value(fleet::fv::kPrefix) = 20;
    f.Value(fleet::fv::kIdent) = 101;
    f.Value(fleet::fv::kGroup1) = 8001;
    f.Value(fleet::fv::kGroup1 + 1) = 8002;
    for (int k = 1; k <= 3; ++k) {
        f.Value(fleet::fv::DirPrefix(k)) = 20;
        f.Value(fleet::fv::DirIdent(k)) = 100 + k;
    }
    f.Value(fleet::fv::Kind(1)) = 2;  // PSTN
    f.Number(1) = fleet::FitNumber("01632960123");
    f.Value(fleet::fv::kRqq) = 1;
    return f;
}

}  // namespace

std::vector<SampleFile> SampleFiles() {
    return {{"DEMO.NET", network::FormatNetworkFile(SampleNetwork())},
            {"DEMO.FLE", fleet::FormatFleetFile(SampleFleet())}};
}

std::vector<std::string> WriteSampleFiles(const platform::Files& files) {
    std::vector<std::string> told;
    for (const SampleFile& f : SampleFiles()) {
        if (files.Exists(f.name)) {
            told.push_back(f.name + " kept (already there)");
            continue;
        }
        files.Save(f.name, f.contents);
        told.push_back(f.name + " written");
    }
    return told;
}

}  // namespace vtr::apps
