// The flag screen: the call-feature flags the network allows, and their editing.
#include "fleet/fleet-session.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::fleet {

namespace {

constexpr int kAnswerCol = 49;

bool Offered(const FlagLine& line, const network::NetworkRecord& net) {
    return line.offered == nullptr || line.offered(net);
}

std::string Prompt(FleetSession& s, const FlagLine& line) {
    return s.Msg(line.promptMessage ? line.promptMessage : line.labelMessage) + line.promptTail;
}

void ShowAnswer(FleetSession& s, const FlagLine& line, bool asSet) {
    s.kit.AtColour(line.row, kAnswerCol, 7);
    const int v = s.fleet.Value(line.value);
    if (s.variant.last == LastQuestion::kHexWord && &line == &s.variant.flags.back())
        s.kit.Print(frame::Hex4(v));
    else if (asSet)
        s.kit.ShowYesNo(v);
    else
        s.kit.ShowYesNoPositive(v);
}

void DrawFlagScreen(FleetSession& s, const std::vector<const FlagLine*>& shown) {
    frame::Kit& kit = s.kit;
    kit.Colour(7, 0);
    kit.ClearRows(4, 24);
    kit.PrintAt(20, 1, 1, std::string(79, '-'));
    ShowParameterSource(s);
    kit.PrintAt(4, 3, 7, s.Msg(msg::kStoredConfig) + s.variant.configHeaderTail);
    const FlagLine* hex =
        s.variant.last == LastQuestion::kHexWord ? &s.variant.flags.back() : nullptr;
    for (const FlagLine* line : shown) {
        kit.PrintAt(line->row, line->col, 3,
                    s.Msg(line->labelMessage) + (line == hex ? "   [    ]" : "   [ ]"));
        ShowAnswer(s, *line, false);
    }
}

// The two rules between the numeric-menu flags; a broken rule names its mistake text.
int BrokenRule(const FleetRecord& f, int answered) {
    if (answered == fv::kLargeFleet && f.Value(fv::kSmallFleet) != 0 &&
        f.Value(fv::kLargeFleet) != 0)
        return msg::kBothFleets;
    if (answered == fv::kNoDirMenu && f.Value(fv::kNoDirMenu) != 0 &&
        f.Value(fv::kSmallFleet) != 1 && f.Value(fv::kLargeFleet) != 1)
        return msg::kDirNeedsMenu;
    return 0;
}

// Puts one yes/no question; false on ESC.
bool AskFlag(FleetSession& s, const FlagLine& line) {
    s.kit.MarkCell(line.row, kAnswerCol);
    std::string answer = s.kit.EditLine(Prompt(s, line), 1, frame::kModeYesNo);
    if (frame::Escaped(answer)) {
        ShowAnswer(s, line, false);  // takes the mark off the answer
        return false;
    }
    s.kit.ParseYesNo(answer, s.fleet.Value(line.value));
    ShowAnswer(s, line, true);
    return true;
}

void AskLast(FleetSession& s, const FlagLine& line) {
    if (s.variant.last == LastQuestion::kFlag) {
        while (!AskFlag(s, line)) {
        }
        return;
    }
    for (;;) {
        std::string answer = s.kit.EditLine(Prompt(s, line), 4, frame::kModeHex);
        if (frame::Escaped(answer)) continue;
        if (!answer.empty()) {
            long v = frame::HexValue(answer);
            s.fleet.Value(line.value) =
                static_cast<int>(v > 32767 ? v - 65536 : v);  // 16 signed bits
        }
        ShowAnswer(s, line, true);
        return;
    }
}

// The questions in screen order; false when the operator leaves for the main menu.
bool EditFlags(FleetSession& s, const std::vector<const FlagLine*>& shown) {
    s.kit.PrintAt(5, 3, 7, s.Msg(msg::kEnterSkips));
    const FlagLine* last = &s.variant.flags.back();
    std::vector<const FlagLine*> questions;
    for (const FlagLine* line : shown)
        if (line != last) questions.push_back(line);
    size_t smallFleet = 0;
    for (size_t i = 0; i < questions.size(); ++i)
        if (questions[i]->value == fv::kSmallFleet) smallFleet = i;

    for (size_t i = 0; i < questions.size();) {
        if (!AskFlag(s, *questions[i])) {
            if (i == 0) return false;
            i = 0;  // ESC later on starts the editing again
            continue;
        }
        if (int mistake = BrokenRule(s.fleet, questions[i]->value)) {
            s.kit.ShowMistake(s.Msg(mistake));
            i = smallFleet;
            continue;
        }
        ++i;
    }
    if (!shown.empty() && shown.back() == last) AskLast(s, *last);
    s.kit.EditLine(s.Msg(msg::kAnyKeyMenu), 1, frame::kModeUpper);
    return true;
}

}  // namespace

Next FlagScreen(FleetSession& s) {
    std::vector<const FlagLine*> shown;
    for (const FlagLine& line : s.variant.flags) {
        if (Offered(line, s.net)) {
            shown.push_back(&line);
        } else {
            for (int v : line.zeroedWhenHidden) s.fleet.Value(v) = 0;
        }
    }
    DrawFlagScreen(s, shown);
    for (;;) {
        std::string answer = s.kit.EditLine(s.Msg(msg::kChangeQuestion), 1, frame::kModeYesNo);
        if (answer == std::string(1, s.kit.no)) return Next::kBoxScreen;
        if (answer == std::string(1, s.kit.yes)) break;
    }
    if (EditFlags(s, shown)) return Next::kBoxScreen;
    // Back from the box screen (the numbers read from a mobile), ESC leaves as the box screen's
    // ESC does, with the save question; at the start of the option there is nothing to lose.
    return s.boxScreenShown ? Next::kEndOption : Next::kMainMenu;
}

}  // namespace vtr::fleet
