#include "apps/message-tables.h"
#include "apps/profiles.h"
#include "fleet/fleet-option.h"
#include "link/read-radio.h"
#include "network/alt-option.h"
#include "network/net-option.h"
#include "screen/message-ids.h"

namespace vtr::apps {

namespace {

// The network screens' texts of mobprog.
const network::NetworkTexts kNetworkTexts{
    .titleMessage = msg::kPersonalityTitle,
    .title = "",
    .channelExistingMessage = msg::kChannelsExistingFile,
    .channelNewMessage = msg::kChannelsNewFile,
    .statusJoin = " - ",
    .promptTail = ")  or <RET> to keep old value ",
    .promptTailMessage = 0,
};

}  // namespace

const frame::Profile& MobprogProfile() {
    // The lambda runs once, on the first call, and each later call returns the same object.
    // RunMain's run function keeps a reference to it, so it has to outlive the whole run.
    static const frame::Profile profile = [] {
        frame::Profile p;
        p.name = "mobprog";
        p.variant = frame::Variant::kMobile;
        p.version = "1.12c";
        p.serialOptions = "9600,n,8,1,rs,cs";
        p.serialOptionsExit = std::nullopt;
        p.messages = &PortprogMessages();
        p.messageChanges = &MobprogMessageChanges();
        // With 229 as the last message, portprog's texts 230 to 258 are dropped, although the base
        // table handed over above still holds them.
        p.lastMessage = kMobprogLastMessage;
        p.overrideFile = "mstring1.txt";
        p.title = frame::TitleLayout{8, 8, 10, 10, 12, 14, 14, 14, 14, 1};
        // A function and not a value, because the profile is built before site.cfg is read.
        p.checksumStart = [](const frame::SiteSettings& s) { return s.mobprogChecksumStart; };
        // Compared in this order: R, P, X, G, A.
        p.options = {
            {msg::kReadLetter, 0, 1, link::ReadRadio},
            {msg::kProgramLetter, 0, 2, fleet::RunFleetOption},
            {msg::kExitLetter, 0, 3, nullptr},
            {msg::kGenerateLetter, 0, 4,
             [](frame::Program& prog) { network::GenerateNetwork(prog, kNetworkTexts); }},
            {msg::kMoreOptionLetters, 0, 5, network::RunAltNetworks},
        };
        p.onMainScreen = fleet::ClearDispatcherMark;
        return p;
    }();
    return profile;
}

}  // namespace vtr::apps
