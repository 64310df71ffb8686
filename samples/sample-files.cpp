#include "samples/sample-files.h"

#include "fleet/fleet-file.h"
#include "fleet/fleet-record.h"
#include "network/net-file.h"
#include "network/network-record.h"

namespace vtr::samples {

namespace {

// A regional network of eight search channels, every value within the editor's limits; value
// 41 allows call diversion per fleet and takes no master channel file.
network::NetworkRecord SampleNetwork() {
    network::NetworkRecord n = network::NetworkRecord::New();
    using namespace network::nv;
    n.Value(kAccessAuth1) = 0x1001;  // a zone entry
    n.Value(kZoneLength) = 2;
    n.Value(kAreaLength) = 2;
    n.Value(kNetIdent) = 0x12;
    n.Value(kLowestChannel) = 100;
    n.Value(kHighestChannel) = 300;
    n.Value(kHomeArea) = 1;
    n.Value(kHomeZone) = 1;
    n.Value(kNz1) = 1;
    n.Value(kNz2) = 1;
    n.Value(kAckbSupport) = 1;
    n.Value(kRqqSdm2) = 1;  // RQQ
    n.Value(kPons) = 1;
    n.Value(kPofs) = 1;
    n.Value(kCarrierSample) = 50;
    n.Value(kTrafficTimeout) = 30;
    n.Value(kTnInactivity) = 5;
    n.Value(kTsLeaveControl) = 10;
    n.Value(kTtItemDuration) = 30;
    n.Value(kTcRandomAccess) = 60;
    n.Value(kSystemFeature) = network::kCallDiversionFeature;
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

}  // namespace vtr::samples
