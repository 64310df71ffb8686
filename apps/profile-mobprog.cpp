#include "apps/message-tables.h"
#include "apps/profiles.h"
#include "fleet/fleet-option.h"
#include "link/read-radio.h"
#include "network/alt-option.h"
#include "network/net-option.h"

namespace vtr::apps {

namespace {

// The network screens' texts of mobprog.
const network::NetworkTexts kNetworkTexts{
    .titleMessage = 71,  // "EDIT PERSONALITY CONFIG"
    .title = "",
    .channelExistingMessage = 79,  // "Exisiting File"
    .channelNewMessage = 80,       // "New File"
    .statusJoin = " - ",
    .promptTail = ")  or <RET> to keep old value ",
    .promptTailMessage = 0,
};

}  // namespace

const frame::Profile& MobprogProfile() {
    static const frame::Profile profile = [] {
        frame::Profile p;
        p.name = "mobprog";
        p.variant = frame::Variant::kMobile;
        p.version = "1.12c";
        p.serialOptions = "9600,n,8,1,rs,cs";
        p.serialOptionsExit = std::nullopt;
        p.messages = &PortprogMessages();
        p.messageChanges = &MobprogMessageChanges();
        p.lastMessage = 229;
        p.overrideFile = "mstring1.txt";
        p.title = frame::TitleLayout{8, 8, 10, 10, 12, 14, 14, 14, 14, 1};
        p.checksumStart = [](const frame::SiteSettings& s) { return s.mobprogChecksumStart; };
        // Compared in this order: R (203), P (204), X (205), G (206), A (200).
        p.options = {
            {203, 0, 1, link::ReadRadio},
            {204, 0, 2, fleet::RunFleetOption},
            {205, 0, 3, nullptr},  // X exit
            {206, 0, 4,
             [](frame::Program& prog) { network::GenerateNetwork(prog, kNetworkTexts); }},
            {200, 0, 5, network::RunAltNetworks},
        };
        p.onMainScreen = fleet::ClearDispatcherMark;
        return p;
    }();
    return profile;
}

}  // namespace vtr::apps
