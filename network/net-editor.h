#pragma once
// The parameter screen "EDIT NETWORK PERSONALITY CONFIG" and its editor: the 41 network values
// at their table places, walked in order, each refused silently until it lies within its limits.
#include <string>

#include "network/net-texts.h"
#include "network/network-record.h"
#include "screen/kit.h"

namespace vtr::network {

// How an editor of the network option was left.
enum class EditEnd { kForwards, kBackwards };

// Rows 4-20 cleared, the rule at row 21 and the title at row 3.
void DrawParameterFrame(frame::Kit& kit, const NetworkTexts& texts);
// The frame, the file status at row 21 and every value in normal colours.
void DrawParameterScreen(frame::Kit& kit, const NetworkTexts& texts, const NetworkRecord& record,
                         const std::string& fileName, bool existed);
// Value n at its place: label, " [", the value (current: colour 0 on 7), "]".
void ShowValue(frame::Kit& kit, const NetworkRecord& record, int n, bool current);
// The prompt of value n for the record as it stands.
std::string ValuePrompt(const frame::MessageTable& messages, const NetworkRecord& record, int n);
// Walks the values in order from value `first` (1 unless the option comes back to a later one)
// to 41. Forwards: every value stored within its limits and the final one-key prompt answered.
// Backwards: escape from value 1 (values already stored stay stored).
EditEnd EditParameters(frame::Kit& kit, NetworkRecord& record, int first = 1);
// The first value, walked in order, that lies outside its limits (0 when there is none): the
// value the editor would not let through as it stands.
int FirstValueOutOfLimits(const NetworkRecord& record);

}  // namespace vtr::network
