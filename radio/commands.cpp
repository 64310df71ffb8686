/*
 * Looks up a command by letter and kind of radio in one table that the three families fill on
 * first use.
 */
#include "radio/commands.h"

namespace vtr::radio {

namespace {
const CommandList& Table() {
    // Constant once built, so pointers into it stay valid.
    static const CommandList table = [] {
        CommandList list;
        AddReadCommands(list);
        AddProgramCommands(list);
        AddListCommands(list);
        return list;
    }();
    return table;
}
}  // namespace

const Command* FindCommand(char letter, Kind kind) {
    for (const Command& c : Table())
        if (c.letter == letter && (kind == Kind::kPortable ? c.portable : c.mobile)) return &c;
    return nullptr;
}

}  // namespace vtr::radio
