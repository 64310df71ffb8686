#include "network/net-editor.h"

#include "network/net-fields.h"
#include "network/net-limits.h"
#include "screen/bracket-value.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::network {

void DrawParameterFrame(frame::Kit& kit, const NetworkTexts& texts) {
    kit.ClearRows(4, 20);
    kit.PrintAt(21, 1, 1, std::string(79, '-'));
    kit.PrintAt(3, 26, 14, texts.Title(kit));
}

void DrawParameterScreen(frame::Kit& kit, const NetworkTexts& texts, const NetworkRecord& record,
                         const std::string& fileName, bool existed) {
    DrawParameterFrame(kit, texts);
    kit.PrintAt(21, 28, 2, kit.Msg(existed ? msg::kExistingFile : msg::kNewFile) + fileName);
    for (int n = 1; n <= kNetworkValues; ++n) ShowValue(kit, record, n, false);
}

void ShowValue(frame::Kit& kit, const NetworkRecord& record, int n, bool current) {
    const FieldDef& f = Field(n);
    kit.Colour(3, 0);
    kit.Locate(f.row, f.column);
    kit.Print(kit.Msg(LabelMessage(n)) + " [");
    // The value prompt that follows on row 23 keeps the bracket's colour.
    frame::ShowBracketValue(kit, FieldText(record.Value(n), f), current,
                            frame::AfterBracket::kBracket);
}

std::string ValuePrompt(const frame::MessageTable& messages, const NetworkRecord& record, int n) {
    const FieldDef& f = Field(n);
    const Limits l = ValueLimits(record, n);
    std::string prompt;
    if (f.promptMessage)
        prompt = messages[f.promptMessage];
    else if (f.kind == EntryKind::kHex)
        prompt = messages[msg::kEnter] + " " + messages[LabelMessage(n)] + " (" +
                 messages[msg::kMax] + " " + FieldText(l.max, f);
    else
        prompt = messages[msg::kEnter] + " " + messages[LabelMessage(n)] + " (" +
                 std::to_string(l.min) + "-" + std::to_string(l.max);
    // The closing parenthesis is added here for all three cases, so a field's own prompt message
    // must leave its parenthesis open. Limits of 0 and 9 would end as "(0-9) ".
    return prompt + ") " + messages[msg::kKeepOldValue];
}

namespace {

// The number typed; the editor's mode lets through only the digits of the kind, at most four.
long EntryValue(const std::string& entry, EntryKind kind) {
    return kind == EntryKind::kHex ? frame::HexValue(entry) : std::stol(entry);
}

}  // namespace

EditEnd EditParameters(frame::Kit& kit, NetworkRecord& record, int first) {
    int n = first;
    while (n <= kNetworkValues) {
        const FieldDef& f = Field(n);
        ShowValue(kit, record, n, true);
        const Limits l = ValueLimits(record, n);
        const int mode = f.kind == EntryKind::kHex ? frame::kModeHex : frame::kModeDecimal;
        const std::string entry = kit.EditLine(ValuePrompt(kit.messages, record, n), f.width, mode);
        if (frame::Escaped(entry)) {
            ShowValue(kit, record, n, false);
            // Escape steps back even past the value the walk started from; only going below value
            // 1 ends it backwards.
            if (--n == 0) return EditEnd::kBackwards;
            continue;
        }
        // An empty entry keeps the stored value but still goes through the limit check, so a value
        // outside its limits cannot be passed by.
        const long candidate = entry.empty() ? record.Value(n) : EntryValue(entry, f.kind);
        if (candidate < l.min || candidate > l.max) continue;  // refused without a word
        record.Value(n) = static_cast<int>(candidate);
        ShowValue(kit, record, n, false);
        ++n;
    }
    // Holds the screen until the operator answers; the answer is dropped, and the backwards exit
    // skips this wait.
    kit.EditLine(kit.Msg(msg::kAnyKeySiteInfo), 1, frame::kModePassword);
    return EditEnd::kForwards;
}

// Numbering starts at 1, which leaves 0 free to mean that all values are within limits. Any other
// result can serve as the starting value for EditParameters.
int FirstValueOutOfLimits(const NetworkRecord& record) {
    for (int n = 1; n <= kNetworkValues; ++n) {
        const Limits l = ValueLimits(record, n);
        if (record.Value(n) < l.min || record.Value(n) > l.max) return n;
    }
    return 0;
}

}  // namespace vtr::network
