#include "network/net-option.h"

#include "network/net-channels.h"
#include "network/net-editor.h"
#include "network/net-file.h"
#include "network/net-master.h"
#include "platform/files.h"
#include "screen/list-file.h"
#include "screen/message-ids.h"
#include "screen/save-question.h"

namespace vtr::network {

namespace {

// Where the option goes next.
enum class Stage { kParameters, kChannels, kSavePath };

// Runs the editors from the parameter screen until the network is to be saved (true) or the
// operator has left it (false). The record is never dropped while it differs from what was
// read (or from a new record) without the save question.
bool EditNetwork(frame::Kit& kit, const NetworkTexts& texts, NetworkRecord& record,
                 const frame::DiskCopy<NetworkRecord>& asRead, const std::string& name,
                 bool existed) {
    Stage stage = Stage::kParameters;
    int first = 1;  // the value the parameter editor starts at
    for (;;) {
        switch (stage) {
            case Stage::kParameters:
                // Rows 21-22 still hold the channel screen's hints when the operator came back.
                kit.ClearRows(3, 22);
                DrawParameterScreen(kit, texts, record, name, existed);
                if (EditParameters(kit, record, first) == EditEnd::kForwards) {
                    stage = Stage::kChannels;
                    break;
                }
                if (!frame::AskToSaveChanges(kit, asRead.Differs(record))) return false;
                // Saved only as the editor would let it through: a value outside its limits
                // (a new record's that were never reached) is asked for first.
                first = FirstValueOutOfLimits(record);
                stage = first ? Stage::kParameters : Stage::kSavePath;
                break;
            case Stage::kChannels:
                first = 1;
                stage = EditChannels(kit, texts, record, name, existed) == EditEnd::kBackwards
                            ? Stage::kParameters
                            : Stage::kSavePath;
                break;
            case Stage::kSavePath:
                if (record.Value(nv::kSystemFeature) & kMasterChannelFeature) {
                    if (MasterChannelStep(kit, record)) return true;
                    // No master channel file to be had: back to System Feature, every value
                    // as typed, to clear bit 7 or to try the file again.
                    first = kNetworkValues;
                    stage = Stage::kParameters;
                    break;
                }
                kit.EditLine(kit.Msg(msg::kAnyKeySave), 1, frame::kModePassword);
                if (record.Channel(1) != 0) return true;
                kit.ShowMistake(kit.Msg(msg::kChannel1Needed));
                stage = Stage::kChannels;
                break;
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
    const std::optional<std::string> chosen =
        frame::AskListFileName(kit, ".NET", kit.Msg(msg::kNetworkFilePrompt));
    if (!chosen) return;
    const std::string name = *chosen;
    kit.ClearRows(4, 17);
    const bool existed = files.Exists(name);
    // A damaged file stops here with its run-time error; nothing is written.
    NetworkRecord record = existed ? ParseNetworkFile(files.Read(name)) : NetworkRecord::New();
    frame::DiskCopy<NetworkRecord> asRead;
    asRead.Take(record);
    // A save declined because the file changed on disk goes back to the editor, values kept
    // (and still compared with what was read).
    while (EditNetwork(kit, texts, record, asRead, name, existed) &&
           !files.Save(name, FormatNetworkFile(record))) {
    }
}

}  // namespace vtr::network
