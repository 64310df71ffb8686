#pragma once
// The four kinds of file the terminal downloads. A kind is recognised by its kind key: the
// record type and the four address digits of the first record that is not an S0 record, as
// written in the file ("S18E00"). Each kind has a window of blocks that is cleared before the
// file is read and then downloaded; the table also holds the option's screen texts.
#include <optional>
#include <string>
#include <string_view>

namespace vtr::engterm {

class LineSplitter;

enum class FileKind { kSoftwareHeader, kConfigurationTable, kChannelTable, kTrunkingSoftware };

struct KindInfo {
    FileKind kind;
    char menuKey;           // the option key of the main menu
    const char* recordKey;  // what the first data record must look like
    int firstBlock;         // the kind window
    int lastBlock;
    bool sendEmpty;  // blocks that are all blank are sent too
    const char* rejection;
    const char* title;  // row 3 of the option's screen
    int titleCol;
    const char* prompt;  // the file-name prompt

    int StartAddress() const { return firstBlock * 128; }
    int LastBlockNumber() const { return lastBlock - firstBlock; }
};

// The entry of a kind, and the kind of a menu key (none for another key).
const KindInfo& Kind(FileKind kind);
const KindInfo* KindForKey(char key);

// The refusal of a channel table laid out for the other radio model.
constexpr const char kPr260Key[] = "S1EE00";
constexpr const char kPr260Message[] =
    "That is a PR260 chan table. Use CHNMAKEx to create a channel table";

// Characters 1-2 and 5-8 of a record line.
std::string KindKey(std::string_view line);
// Empty when the file fits the kind, else the refusal text. `firstDataLine` is the first line
// not starting with "S0" (none when the file has no such line).
std::optional<std::string> CheckKind(const KindInfo& kind,
                                     std::optional<std::string_view> firstDataLine);
// Reads lines up to the first one that does not start with "S0" and checks it.
std::optional<std::string> RecogniseKind(LineSplitter& lines, const KindInfo& kind);

}  // namespace vtr::engterm
