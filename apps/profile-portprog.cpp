#include "apps/message-tables.h"
#include "apps/profiles.h"
#include "fleet/dirtext-option.h"
#include "fleet/fleet-option.h"
#include "fleet/quickdial-option.h"
#include "link/read-radio.h"
#include "network/alt-option.h"
#include "network/net-option.h"
#include "network/opc-option.h"
#include "screen/message-ids.h"

namespace vtr::apps {

namespace {

// The network screens' texts of portprog.
const network::NetworkTexts kNetworkTexts{
    .titleMessage = 0,
    .title = "EDIT NETWORK PERSONALITY CONFIG",
    .channelExistingMessage = msg::kExistingFile,
    .channelNewMessage = msg::kNewFile,
    .statusJoin = "",
    .promptTail = ") ",
    .promptTailMessage = msg::kKeepOldValue,
};

}  // namespace

const frame::Profile& PortprogProfile() {
    // Filled once, on the first call; the same object is returned from then on, so references to
    // it stay good until the program ends.
    static const frame::Profile profile = [] {
        frame::Profile p;
        p.name = "portprog";
        p.variant = frame::Variant::kPortable;
        p.version = "0.0G";
        p.serialOptions = "9600,n,8,1,rs,cs,ds,dt";
        // The same settings as above without the closing "dt"; mobprog has no such second string
        // and leaves this empty.
        p.serialOptionsExit = "9600,n,8,1,rs,cs,ds";
        p.messages = &PortprogMessages();
        // The base table is portprog's own, so there is nothing to lay over it, and the last
        // message, 258, is the last one of that table.
        p.messageChanges = nullptr;
        p.lastMessage = kPortprogLastMessage;
        p.overrideFile = "pstring2.txt";
        p.title = frame::TitleLayout{6, 6, 8, 10, 10, 14, 12, 14, 12, 0};
        // Reads portprog's own setting, separate from mobprog's, at the time of the call: site.cfg
        // is not yet read when this profile is built.
        p.checksumStart = [](const frame::SiteSettings& s) { return s.portprogChecksumStart; };
        // Compared in this order: R, P, X, G, A and O (the first two of "AOQ"), E, Q (the third).
        p.options = {
            {msg::kReadLetter, 0, 1, link::ReadRadio},
            {msg::kProgramLetter, 0, 2, fleet::RunFleetOption},
            {msg::kExitLetter, 0, 3, nullptr},
            {msg::kGenerateLetter, 0, 4,
             [](frame::Program& prog) { network::GenerateNetwork(prog, kNetworkTexts); }},
            {msg::kMoreOptionLetters, 0, 5, network::RunAltNetworks},
            {msg::kMoreOptionLetters, 1, 6, network::RunOpenChannels},
            {msg::kEditLetter, 0, 7, fleet::RunDirectoryText},
            {msg::kMoreOptionLetters, 2, 8, fleet::RunQuickdial},
        };
        p.onMainScreen = fleet::ClearDispatcherMark;
        return p;
    }();
    return profile;
}

}  // namespace vtr::apps
