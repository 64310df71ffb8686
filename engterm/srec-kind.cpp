/*
 * Decides whether a file fits the menu option it was chosen for. RecogniseKind pulls lines until
 * one is not S0, and CheckKind compares that line's key with the table entry. The checked line is
 * consumed, so loading needs a new splitter over the file's start.
 */
#include "engterm/srec-kind.h"

#include "engterm/srec-lines.h"

namespace vtr::engterm {

namespace {

// The address digits of a key equal firstBlock * 128: block 284 gives 0x8E00. Two entries share
// S11000, so a key alone does not identify a kind.
const KindInfo kKinds[] = {
    {FileKind::kSoftwareHeader, 'H', "S11000", 32, 47, false,
     "That file does not contain a software header", "DOWNLOAD NEW SOFTWARE HEADER", 27,
     "Enter File Name of Software Header"},
    {FileKind::kConfigurationTable, 'T', "S10400", 8, 9, false,
     "That file does not contain a configuration table", "DOWNLOAD CONFIGURATION TABLE", 27,
     "Enter File Name of Configuration Table"},
    {FileKind::kChannelTable, 'C', "S18E00", 284, 319, true,
     "That file does not contain a channel table", "DOWNLOAD CHANNEL TABLE", 30,
     "Enter File Name of Channel Table"},
    {FileKind::kTrunkingSoftware, 'N', "S11000", 32, 283, false,
     "That file does not contain valid software", "DOWNLOAD TRUNKING SOFTWARE", 28,
     "Enter File Name of Software"},
};

}  // namespace

const KindInfo& Kind(FileKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

const KindInfo* KindForKey(char key) {
    for (const auto& k : kKinds)
        if (k.menuKey == key) return &k;
    return nullptr;
}

std::string KindKey(std::string_view line) {
    std::string key(line.substr(0, 2));
    // The count digits vary with record length and are skipped: S1138E00 gives S18E00. Without the
    // length test, substr would throw on lines under four characters.
    if (line.size() > 4) key += line.substr(4, 4);
    return key;
}

std::optional<std::string> CheckKind(const KindInfo& kind,
                                     std::optional<std::string_view> firstDataLine) {
    if (!firstDataLine) return kind.rejection;
    std::string key = KindKey(*firstDataLine);
    if (key == kind.recordKey) return std::nullopt;
    if (kind.kind == FileKind::kChannelTable && key == kPr260Key) return kPr260Message;
    return kind.rejection;
}

std::optional<std::string> RecogniseKind(LineSplitter& lines, const KindInfo& kind) {
    while (auto line = lines.Next()) {
        if (line->substr(0, 2) != "S0") return CheckKind(kind, *line);
    }
    return CheckKind(kind, std::nullopt);
}

}  // namespace vtr::engterm
