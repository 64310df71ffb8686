// The fleet option of portprog and of mobprog, side by side.
#include "fleet/fleet-record.h"
#include "fleet/fleet-variant.h"
#include "fleet/interrogation.h"
#include "screen/message-ids.h"

namespace vtr::fleet {

namespace {

using network::NetworkRecord;

bool AckbNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kAckbSupport) > 0;
}
bool RqqNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kRqqSdm2) > 0;
}
// One network value drives two tests: 1 offers only the RQQ line, while 2 offers the SDM2 and SST
// lines as well.
bool Sdm2Network(const NetworkRecord& n) {
    return n.Value(network::nv::kRqqSdm2) == 2;
}
bool HighPriorityNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kHighPriority) > 0;
}
bool FoacsuNetwork(const NetworkRecord& n) {
    return n.Value(network::nv::kFoacsu) > 0;
}
// The value is a set of bits, so one is masked out; other bits may be set without offering the
// line.
bool DiversionNetwork(const NetworkRecord& n) {
    return (n.Value(network::nv::kSystemFeature) & network::kCallDiversionFeature) != 0;
}

// The lines both programs show, rows 6-17; `largeFleetTail` follows the large-fleet prompt.
std::vector<FlagLine> CommonFlags(const std::string& largeFleetTail) {
    using namespace fv;
    // The flag screen asks its questions in this order. A 0 in the fifth place makes the label
    // serve as the prompt. The closing list names the values set to 0 when the network does not
    // offer the line; SDM2 and SST share one test, so each names both.
    return {
        {6, 16, kOffset, msg::kOffsetLabel, msg::kOffsetQuestion, "", nullptr, {}},
        {7, 14, kRinging, msg::kRingingFlag, 0, "", nullptr, {}},
        {8, 14, kAutoAckb, msg::kAutoAckbFlag, 0, "", AckbNetwork, {kAutoAckb}},
        {9, 14, kRqq, msg::kRqqFlag, 0, "", RqqNetwork, {kRqq}},
        {10, 14, kSdm2, msg::kSdm2Flag, 0, "", Sdm2Network, {kSdm2, kSst}},
        {11, 14, kSst, msg::kSstFlag, 0, "", Sdm2Network, {kSdm2, kSst}},
        {12,
         14,
         kHighPriority,
         msg::kHighPriorityFlag,
         0,
         "",
         HighPriorityNetwork,
         {kHighPriority}},
        {13, 14, kFoacsu, msg::kFoacsuFlag, 0, "", FoacsuNetwork, {kFoacsu}},
        {14, 10, kPttCall, msg::kPttCallFlag, 0, "", nullptr, {}},
        {15, 10, kSmallFleet, msg::kSmallFleetFlag, 0, "", nullptr, {}},
        {16, 10, kLargeFleet, msg::kLargeFleetFlag, 0, largeFleetTail, nullptr, {}},
        {17, 10, kNoDirMenu, msg::kNoDirMenuFlag, 0, "", nullptr, {}},
    };
}

// FleetVariant gives its plain members no defaults, so both makers must set each one; a field
// added to the struct needs a value here and in MakeMobile.
FleetVariant MakePortable() {
    FleetVariant v;
    v.flags = CommonFlags("   ");
    // Added after the common lines because flags.back() is taken as the last question. With an
    // empty closing list, a hidden line keeps the fleet's stored diversion value.
    v.flags.push_back(
        {18, 20, fv::kCallDiversion, msg::kCallDiversionFlag, 0, "     ", DiversionNetwork, {}});
    v.last = LastQuestion::kFlag;
    v.configHeaderTail = "  ";
    v.keyHelpAsMenuLines = true;
    v.groupHeaderTail = "  ";
    v.fleetNumbers = true;
    v.offsetNoteLead = "";
    v.offsetNoteMessage = msg::kOffsetLabel;
    v.statusHelpMessage = msg::kStatusHelp;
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
    // The null test offers this line on every network. Under kHexWord its value is typed as hex
    // digits, and FFFF is held as -1 to fit 16 signed bits.
    v.flags.push_back({18, 20, fv::kDataFeatures, msg::kDataFeaturesPrompt, 0, "", nullptr, {}});
    v.last = LastQuestion::kHexWord;
    v.configHeaderTail = "";
    v.keyHelpAsMenuLines = false;
    v.groupHeaderTail = "";
    v.fleetNumbers = false;
    v.offsetNoteLead = " ";
    v.offsetNoteMessage = msg::kOffsetNote;
    v.statusHelpMessage = msg::kStatusHelpClosed;
    v.unusedNumberHelp = "";
    v.readNumbersKey = true;
    v.readNumbersNoReply = msg::kNumbersNoReply;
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
    // Built on the first call and kept until the program ends. FleetSession holds a reference to
    // an entry and the flag screen keeps pointers to its lines, so the entries must stay in place.
    static const frame::PerVariant<FleetVariant> table{
        .portable = MakePortable(),
        .mobile = MakeMobile(),
    };
    return table[variant];
}

}  // namespace vtr::fleet
