#pragma once
// The channel screen "EDIT CHANNELS CONFIG" and its editor: 32 search channels, each a logical
// channel number 0-1023, entered with a leading "T" for a time-shared channel.
#include <optional>
#include <string>

#include "network/net-editor.h"
#include "network/net-texts.h"
#include "network/network-record.h"
#include "screen/kit.h"

namespace vtr::network {

constexpr int kChannelNumberMask = 0x03FF;  // bits 0-9
constexpr int kTimeSharedFlag = 0x4000;     // bit 14

// The whole channel screen: title, rule and file status, the 32 labels and channels, the hints.
void DrawChannelScreen(frame::Kit& kit, const NetworkTexts& texts, const NetworkRecord& record,
                       const std::string& fileName, bool existed);
// Channel k at its place: the number (current: colour 0 on 7), "]", then "-T" or two blanks.
void ShowChannel(frame::Kit& kit, const NetworkRecord& record, int k, bool current);
std::string ChannelPrompt(const frame::Kit& kit, const NetworkTexts& texts, int k);
// The channel word an entry stands for ("12" -> 12, "T12" -> 0x400C), or nothing when it is
// refused. The empty entry (keep the old word) is the caller's.
std::optional<int> ChannelWord(const std::string& entry);
// Draws the channel screen and walks channels 1-32 from channel 1. Backwards: escape from
// channel 1.
EditEnd EditChannels(frame::Kit& kit, const NetworkTexts& texts, NetworkRecord& record,
                     const std::string& fileName, bool existed);

}  // namespace vtr::network
