#pragma once
// The commands a radio answers, by letter. Each command family lives in its own file and adds
// its commands to the table through one function named here.
#include <optional>
#include <string>
#include <vector>

#include "radio/radio.h"

namespace vtr::radio {

// The reply to a frame, or nothing: the radio stays silent.
using Handler = std::optional<std::string> (*)(Radio& radio, const Frame& frame);

struct Command {
    char letter;
    bool portable;  // answered by a portable
    bool mobile;    // answered by a mobile
    Handler run;
};

using CommandList = std::vector<Command>;

// The command of the letter for the kind of radio, or null: an unknown command.
const Command* FindCommand(char letter, Kind kind);

// The families (one file each).
void AddReadCommands(CommandList& list);     // R, A: radio/cmd-read.cpp
void AddProgramCommands(CommandList& list);  // B, D: radio/cmd-program.cpp
void AddListCommands(CommandList& list);     // W, K, L, S, V, U, X: radio/cmd-lists.cpp

}  // namespace vtr::radio
