#include "apps/message-tables.h"
#include "apps/profiles.h"
#include "fleet/dirtext-option.h"
#include "fleet/fleet-option.h"
#include "fleet/quickdial-option.h"
#include "link/read-radio.h"
#include "network/alt-option.h"
#include "network/net-option.h"
#include "network/opc-option.h"

namespace vtr::apps {

namespace {

// The network screens' texts of portprog.
const network::NetworkTexts kNetworkTexts{
    .titleMessage = 0,
    .title = "EDIT NETWORK PERSONALITY CONFIG",
    .channelExistingMessage = 187,  // "Existing File - "
    .channelNewMessage = 188,       // "New File - "
    .statusJoin = "",
    .promptTail = ") ",
    .promptTailMessage = 76,  // "or <RET> to keep old value "
};

}  // namespace

const frame::Profile& PortprogProfile() {
    static const frame::Profile profile = [] {
        frame::Profile p;
        p.name = "portprog";
        p.variant = frame::Variant::kPortable;
        p.version = "0.0G";
        p.serialOptions = "9600,n,8,1,rs,cs,ds,dt";
        p.serialOptionsExit = "9600,n,8,1,rs,cs,ds";
        p.messages = &PortprogMessages();
        p.messageChanges = nullptr;
        p.lastMessage = 258;
        p.overrideFile = "pstring2.txt";
        p.title = frame::TitleLayout{6, 6, 8, 10, 10, 14, 12, 14, 12, 0};
        p.checksumStart = [](const frame::SiteSettings& s) { return s.portprogChecksumStart; };
        // Compared in this order: R (203), P (204), X (205), G (206), A and O (200 by position),
        // E (198), Q (200, third letter).
        p.options = {
            {203, 0, 1, link::ReadRadio},
            {204, 0, 2, fleet::RunFleetOption},
            {205, 0, 3, nullptr},  // X exit
            {206, 0, 4,
             [](frame::Program& prog) { network::GenerateNetwork(prog, kNetworkTexts); }},
            {200, 0, 5, network::RunAltNetworks},
            {200, 1, 6, network::RunOpenChannels},
            {198, 0, 7, fleet::RunDirectoryText},
            {200, 2, 8, fleet::RunQuickdial},
        };
        p.onMainScreen = fleet::ClearDispatcherMark;
        return p;
    }();
    return profile;
}

}  // namespace vtr::apps
