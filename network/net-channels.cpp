#include "network/net-channels.h"

#include "screen/bracket-value.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::network {

namespace {

struct Place {
    int row;
    int col;  // of the label; the channel number stands 22 columns further on
};

// Channels 1-16 down the left half from row 4, 17-32 down the right half.
Place ChannelPlace(int k) {
    // Channel 16 lands on row 19 at column 3 and channel 17 on row 4 at column 40; channel 32 ends
    // on row 19 again.
    return k <= 16 ? Place{3 + k, 3} : Place{k - 13, 40};
}

constexpr int kLastChannelNumber = 1023;

}  // namespace

void DrawChannelScreen(frame::Kit& kit, const NetworkTexts& texts, const NetworkRecord& record,
                       const std::string& fileName, bool existed) {
    kit.ClearRows(3, 24);
    kit.PrintAt(20, 1, 1, std::string(79, '-'));
    kit.PrintAt(3, 30, 14, kit.Msg(msg::kChannelsTitle));
    kit.ClearRows(4, 17);
    kit.PrintAt(20, 28, 2,
                kit.Msg(existed ? texts.channelExistingMessage : texts.channelNewMessage) +
                    texts.statusJoin + fileName);
    for (int k = 1; k <= kChannelWords; ++k) {
        Place p = ChannelPlace(k);
        kit.PrintAt(p.row, p.col, 3,
                    kit.Msg(msg::kSearchChannel) + " - " + frame::SpacePad(k, 2) + "  [");
        ShowChannel(kit, record, k, false);
    }
    kit.PrintAt(21, 5, 2, kit.Msg(msg::kTimeSharedNote));
    kit.PrintAt(22, 5, 2, kit.Msg(msg::kChannelEntryHelp));
}

void ShowChannel(frame::Kit& kit, const NetworkRecord& record, int k, bool current) {
    const Place p = ChannelPlace(k);
    const int word = record.Channel(k);
    kit.Locate(p.row, p.col + 22);
    frame::ShowBracketValue(kit, frame::SpacePad(word & kChannelNumberMask, 4), current);
    // The two blanks wipe a "-T" left from before the channel was changed.
    kit.Print(word & kTimeSharedFlag ? "-T" : "  ");
}

std::string ChannelPrompt(const frame::Kit& kit, const NetworkTexts& texts, int k) {
    std::string tail = texts.promptTail;
    if (texts.promptTailMessage) tail += kit.Msg(texts.promptTailMessage);
    // Numbers in the prompt keep the blank of their sign position.
    return kit.Msg(msg::kEnterChannel) + " " + " " + std::to_string(k) + " (" + " 0" + " -" + " " +
           std::to_string(kLastChannelNumber) + tail;
}

std::optional<int> ChannelWord(const std::string& entry) {
    // A "T" alone leaves no digits and is refused below, as is a lower-case "t", which is not a
    // digit.
    const bool timeShared = !entry.empty() && entry[0] == 'T';
    const std::string digits = timeShared ? entry.substr(1) : entry;
    // The entry is at most five characters, so the digits cannot overflow.
    if (digits.empty() || !frame::AllDigits(digits)) return std::nullopt;
    const int number = std::stoi(digits);
    // 1023 fills the ten number bits exactly; 1024 would set bit 10, which the display masks off.
    if (number > kLastChannelNumber) return std::nullopt;
    return timeShared ? kTimeSharedFlag + number : number;
}

EditEnd EditChannels(frame::Kit& kit, const NetworkTexts& texts, NetworkRecord& record,
                     const std::string& fileName, bool existed) {
    DrawChannelScreen(kit, texts, record, fileName, existed);
    int k = 1;
    while (k <= kChannelWords) {
        ShowChannel(kit, record, k, true);
        const std::string entry = kit.EditLine(ChannelPrompt(kit, texts, k), 5, frame::kModeUpper);
        if (frame::Escaped(entry)) {
            ShowChannel(kit, record, k, false);
            // Returns before the loop can ask for channel 0, which has no place on the screen.
            if (--k == 0) return EditEnd::kBackwards;
            continue;
        }
        if (!entry.empty()) {
            std::optional<int> word = ChannelWord(entry);
            // k is unchanged, so the same channel is asked for again with its old word intact.
            if (!word) continue;  // refused without a word
            record.Channel(k) = *word;
        }
        ShowChannel(kit, record, k, false);
        ++k;
    }
    return EditEnd::kForwards;
}

}  // namespace vtr::network
