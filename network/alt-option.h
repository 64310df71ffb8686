#pragma once
// The additional (alternative) networks option of both programmers: choose an ".ATL" file,
// then edit the 24 entries, write them to a radio, read them back from one, and save them.
// What differs between the two programs is the small AltVariant table below.
#include <string>
#include <vector>

#include "program/program.h"

namespace vtr::network {

enum class AltAction { kChooseFile, kChooseFileThenEdit, kWrite, kRead, kEdit, kSave, kSaveAs };

// An option-menu key: the character at `position` of message `message`.
struct AltMenuKey {
    int message;
    size_t position;
    AltAction action;
};

struct AltVariant {
    char writeLetter;              // the write command: "W" portprog, "K" mobprog
    bool leaveOnEmptyName;         // ESC or empty at the file prompt leaves; else it asks again
    std::vector<AltMenuKey> keys;  // compared in this order
    int noReplyMessage;            // shown when a read gets no reply (0: noReplyFixed instead)
    std::string noReplyFixed;
    bool saveShowsName;    // the saving line names the file
    bool redrawAfterSave;  // the rule, the file status and the menu line are drawn again
    bool editBlanksRow19;  // the editor starts by blanking row 19
};

// The entry of each variant: portprog's (kPortable) and mobprog's (kMobile).
const AltVariant& AltVariantOf(frame::Variant variant);

// Runs with the program's entry of the variants.
void RunAltNetworks(frame::Program& program);

}  // namespace vtr::network
