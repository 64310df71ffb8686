// The fleet option of portprog and of mobprog, side by side.
#include "fleet/fleet-record.h"
#include "fleet/fleet-variant.h"
#include "fleet/interrogation.h"

namespace vtr::fleet {

namespace {

using network::NetworkRecord;

bool AckbNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kAckbSupport) > 0;
}
bool RqqNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kRqqSdm2) > 0;
}
bool Sdm2Network(const NetworkRecord& n) {
    return n.Value(network::nv::kRqqSdm2) == 2;
}
bool HighPriorityNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kHighPriority) > 0;
}
bool FoacsuNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kFoacsu) > 0;
}
bool DiversionNetwork(const NetworkRecord& n) {
    return (n.Value(network::nv::kSystemFeature) & network::kCallDiversionFeature) != 0;
}

// The lines both programs show, rows 6-17; `largeFleetTail` follows the large-fleet prompt.
std::vector<FlagLine> CommonFlags(const std::string& largeFleetTail) {
    using namespace fv;
    return {
        {6, 16, kOffset, 183, 184, "", nullptr, {}},
        {7, 14, kRinging, 121, 0, "", nullptr, {}},
        {8, 14, kAutoAckb, 122, 0, "", AckbNetwork, {kAutoAckb}},
        {9, 14, kRqq, 123, 0, "", RqqNetwork, {kRqq}},
        {10, 14, kSdm2, 124, 0, "", Sdm2Network, {kSdm2, kSst}},
        {11, 14, kSst, 125, 0, "", Sdm2Network, {kSdm2, kSst}},
        {12, 14, kHighPriority, 126, 0, "", HighPriorityNetwork, {kHighPriority}},
        {13, 14, kFoacsu, 127, 0, "", FoacsuNetwork, {kFoacsu}},
        {14, 10, kPttCall, 128, 0, "", nullptr, {}},
        {15, 10, kSmallFleet, 129, 0, "", nullptr, {}},
        {16, 10, kLargeFleet, 130, 0, largeFleetTail, nullptr, {}},
        {17, 10, kNoDirMenu, 131, 0, "", nullptr, {}},
    };
}

FleetVariant MakePortable() {
    FleetVariant v;
    v.flags = CommonFlags("   ");
    v.flags.push_back({18, 20, fv::kCallDiversion, 231, 0, "     ", DiversionNetwork, {}});
    v.last = LastQuestion::kFlag;
    v.configHeaderTail = "  ";
    v.keyHelpAsMenuLines = true;
    v.groupHeaderTail = "  ";
    v.fleetNumbers = true;
    v.offsetNoteLead = "";
    v.offsetNoteMessage = 183;
    v.statusHelpMessage = 148;
    v.unusedNumberHelp = "Skip this box";
    v.readNumbersKey = false;
    v.readNumbersNoReply = 0;
    v.ibiGbiEven = true;
    v.pabxCheckBoxOffset = 0;
    v.baudMistakeTail = "   ";
    v.interrogation = 'R';
    v.radioTellsVersion = false;
    v.readIdentity = PortableIdentity;
    v.serialInFleetBlock = false;
    v.ponPofCarryDataFeatures = false;
    v.callDiversionGatesFeature41 = true;
    return v;
}

FleetVariant MakeMobile() {
    FleetVariant v;
    v.flags = CommonFlags("");
    v.flags.push_back({18, 20, fv::kDataFeatures, 227, 0, "", nullptr, {}});
    v.last = LastQuestion::kHexWord;
    v.configHeaderTail = "";
    v.keyHelpAsMenuLines = false;
    v.groupHeaderTail = "";
    v.fleetNumbers = false;
    v.offsetNoteLead = " ";
    v.offsetNoteMessage = 229;
    v.statusHelpMessage = 182;
    v.unusedNumberHelp = "";
    v.readNumbersKey = true;
    v.readNumbersNoReply = 194;
    v.ibiGbiEven = false;
    v.pabxCheckBoxOffset = 1;
    v.baudMistakeTail = "";
    v.interrogation = 'A';
    v.radioTellsVersion = true;
    v.readIdentity = MobileIdentity;
    v.serialInFleetBlock = true;
    v.ponPofCarryDataFeatures = true;
    v.callDiversionGatesFeature41 = false;
    return v;
}

}  // namespace

const FleetVariant& FleetVariantOf(frame::Variant variant) {
    static const frame::PerVariant<FleetVariant> table{
        .portable = MakePortable(),
        .mobile = MakeMobile(),
    };
    return table[variant];
}

}  // namespace vtr::fleet
