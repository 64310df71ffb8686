#include "network/net-option.h"

#include "network/net-channels.h"
#include "network/net-editor.h"
#include "network/net-file.h"
#include "network/net-master.h"
#include "platform/files.h"

namespace vtr::network {

namespace {

// Runs the editors from the parameter screen until the network is to be saved (true) or the
// operator has left it (false).
bool EditNetwork(frame::Kit& kit, const NetworkTexts& texts, NetworkRecord& record,
                 const std::string& name, bool existed) {
    for (;;) {
        // Rows 21-22 still hold the channel screen's hints when the operator came back from it.
        kit.ClearRows(3, 22);
        DrawParameterScreen(kit, texts, record, name, existed);
        if (EditParameters(kit, record) == EditEnd::kBackwards) return false;
        for (;;) {
            if (EditChannels(kit, texts, record, name, existed) == EditEnd::kBackwards) break;
            if (record.Value(41) & kMasterChannelFeature) return MasterChannelStep(kit, record);
            kit.EditLine(kit.Msg(85), 1, frame::kModePassword);
            if (record.Channel(1) != 0) return true;
            kit.ShowMistake(kit.Msg(86));
        }
    }
}

}  // namespace

void GenerateNetwork(frame::Program& program, const NetworkTexts& texts) {
    frame::Kit& kit = program.kit;
    const platform::Files& files = kit.Platform().files;
    kit.ClearRows(4, 24);
    DrawParameterFrame(kit, texts);
    if (!frame::CheckPassword(program)) return;
    kit.Foreground(7);
    kit.ListFiles("net");
    const std::string entry = kit.EditLine(kit.Msg(70), 8, frame::kModeUpper);
    if (entry == "+" || entry.empty()) return;
    platform::CheckOperatorName(entry);
    const std::string name = entry + ".NET";
    kit.ClearRows(4, 17);
    const bool existed = files.Exists(name);
    // A damaged file stops here with its run-time error; nothing is written.
    NetworkRecord record = existed ? ParseNetworkFile(files.Read(name)) : NetworkRecord::New();
    // A save declined because the file changed on disk goes back to the editor, values kept.
    while (EditNetwork(kit, texts, record, name, existed) &&
           !files.Save(name, FormatNetworkFile(record))) {
    }
}

}  // namespace vtr::network
