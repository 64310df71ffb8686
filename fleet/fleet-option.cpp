// The P option: network and fleet choice, then the flag and box screens until the operator
// leaves, optionally saving the fleet file.
#include "fleet/fleet-option.h"

#include "fleet/fleet-file.h"
#include "fleet/fleet-session.h"
#include "network/net-file.h"
#include "screen/list-file.h"
#include "screen/message-ids.h"

namespace vtr::fleet {

namespace {

// Lists the files of the extension and asks for one by name; empty when the operator leaves.
std::string AskFileName(FleetSession& s, const std::string& ext, int prompt) {
    s.kit.ListFiles(ext);
    return frame::AskListFileName(s.kit, "", s.Msg(prompt)).value_or("");
}

bool ChooseNetwork(FleetSession& s) {
    const platform::Files& files = s.kit.Platform().files;
    if (files.List("NET").empty()) {
        s.kit.ShowMistake(s.Msg(msg::kNoNetworkFiles));
        return false;
    }
    std::string name;
    for (;;) {
        name = AskFileName(s, "net", msg::kNetworkFilePrompt);
        if (name.empty()) return false;
        if (files.Exists(name + ".NET")) break;
        s.kit.ShowMistake(s.Msg(msg::kNameNotFound));
    }
    s.networkName = name;
    s.networkName.resize(8, ' ');
    s.kit.ClearRows(4, 17);
    s.net = network::ParseNetworkFile(files.Read(name + ".NET"));
    return true;
}

bool ChooseFleet(FleetSession& s) {
    s.kit.ClearRows(4, 19);
    std::string name = AskFileName(s, "fle", msg::kFleetFilePrompt);
    if (name.empty()) return false;
    s.kit.ClearRows(4, 17);
    s.fleetName = name;
    s.fleetFile = name + ".FLE";
    const platform::Files& files = s.kit.Platform().files;
    s.existing = files.Exists(s.fleetFile);
    s.fleet = s.existing ? ParseFleetFile(files.Read(s.fleetFile)) : FleetRecord::New();
    return true;
}

// A change of the record after [S] (a box, [F], the next consecutive ident, the numbers read
// from a mobile) clears the saved mark, so the question comes as for a fleet never saved.
// False when the save was declined because the file changed on disk: back to the boxes.
bool EndOption(FleetSession& s) {
    s.kit.Colour(7, 0);
    const bool markHolds = s.saved && !s.savedFleet.Differs(s.fleet);
    return !frame::AskToSaveChanges(s.kit, !markHolds) || SaveFleet(s);
}

}  // namespace

bool SaveFleet(FleetSession& s) {
    return frame::SaveListFile(s.kit, s.Msg(msg::kSavingFleet) + s.fleetFile, s.fleetFile,
                               FormatFleetFile(s.fleet));
}

void ShowParameterSource(FleetSession& s) {
    s.kit.PrintAt(20, 18, 2,
                  s.Msg(s.existing ? msg::kExistingParameters : msg::kNewParameters) + s.fleetName);
    s.kit.Foreground(7);
}

void RunFleetOption(frame::Program& prog) {
    FleetSession s(prog, FleetVariantOf(prog.profile.variant));
    frame::Kit& kit = s.kit;
    kit.Colour(7, 0);
    kit.ClearRows(4, 24);
    kit.PrintAt(20, 1, 1, std::string(79, '-'));
    kit.PrintAt(21, 32, 14, s.Msg(msg::kProgramTitle));
    kit.Foreground(7);
    if (!ChooseNetwork(s) || !ChooseFleet(s)) return;

    Next next = Next::kFlagScreen;
    for (;;) {
        switch (next) {
            case Next::kFlagScreen:
                next = FlagScreen(s);
                break;
            case Next::kBoxScreen:
            case Next::kBoxScreenFromHelp:
            case Next::kBoxLoopFromDashes:
                DrawBoxScreen(s, next);
                next = Next::kBoxLoop;
                break;
            case Next::kBoxLoop:
                next = BoxLoop(s);
                break;
            case Next::kEndOption:
                if (EndOption(s)) return;
                next = Next::kBoxScreenFromHelp;
                break;
            case Next::kMainMenu:
                return;
        }
    }
}

void ClearDispatcherMark(frame::Program& prog) {
    prog.State<ProgrammingMemory>().dispatcherProgrammed = false;
}

}  // namespace vtr::fleet
