// The box screen: 63 boxes of identities, directory entries, bounds and numbers, and the loop
// of keys on it.
#include <cmath>

#include "fleet/box-layout.h"
#include "fleet/box-values.h"
#include "fleet/fleet-session.h"
#include "screen/edit-field.h"
#include "screen/message-ids.h"
#include "text/format.h"
#include "text/text-case.h"

namespace vtr::fleet {

namespace {

const std::string kArrows = "\x18\x19\x1a\x1b";

void DrawKeyHelp(FleetSession& s) {
    frame::Kit& kit = s.kit;
    const std::string row21 = s.Msg(msg::kKeysLead) + kArrows + s.Msg(msg::kBoxKeys1);
    if (s.variant.keyHelpAsMenuLines) {
        kit.ShowMenuLineAt(row21, 21);
        kit.ShowMenuLineAt(s.Msg(msg::kBoxKeys2), 22);
    } else {
        kit.PrintAt(21, 1, 2, row21);
        kit.PrintAt(22, 1, 2, s.Msg(msg::kBoxKeys2));
    }
}

void DrawLabels(FleetSession& s) {
    frame::Kit& kit = s.kit;
    const auto& layout = BoxLayout();
    kit.PrintAt(3, 8, 3, s.Msg(msg::kBoxHeader));
    kit.PrintAt(7, 36, 3, s.Msg(msg::kIdentityCodes));
    kit.PrintAt(5, 37, 3, s.Msg(msg::kGroupIdents) + s.variant.groupHeaderTail);
    for (int k = 1; k <= 20; ++k) {
        const Box& prefix = layout[fv::DirPrefix(k)];
        // PrintedNumber(12) is " 12 ", four characters from col - 5 to col - 2, which just leaves
        // col - 1 for the opening bracket.
        kit.PrintAt(prefix.row, prefix.col - 5, 3, PrintedNumber(k));
    }
    for (int n = 1; n <= 2; ++n) {
        const Box& lo = layout[fv::kMin1 + 2 * (n - 1)];
        const Box& hi = layout[fv::kMax1 + 2 * (n - 1)];
        kit.PrintAt(lo.row, lo.col - 8, 3, "min" + PrintedNumber(n));
        kit.PrintAt(hi.row, hi.col - 8, 3, "max" + PrintedNumber(n));
    }
    kit.PrintAt(16, 6, 3, "IBI");
    kit.PrintAt(16, 26, 3, "GBI");
    if (s.variant.fleetNumbers)
        kit.PrintAt(17, 1, 3, s.Msg(msg::kIndFleetNo) + "      " + s.Msg(msg::kGrpFleetNo) + ";");
    if (s.fleet.Value(fv::kOffset) != 0)
        kit.PrintAt(16, 42, 3,
                    "\x1b" + s.variant.offsetNoteLead + s.Msg(s.variant.offsetNoteMessage));
    for (int n = 1; n <= kNumberTexts; ++n) {
        const Box& kind = layout[fv::Kind(n)];
        kit.PrintAt(kind.row, kind.col - 13, 3, "PSTN/PABX" + PrintedNumber(n));
    }
    kit.Foreground(1);
    // The brackets come before the values, because each pair is printed with blanks between and
    // would wipe a value already shown.
    for (int b = 1; b <= kBoxes; ++b) {
        kit.Locate(layout[b].row, layout[b].col - 1);
        kit.Print("[" + std::string(layout[b].length, ' ') + "]");
    }
    kit.Foreground(7);
    for (int b = 1; b <= kBoxes; ++b) ShowBox(s, b, false);
}

std::string HelpText(FleetSession& s, int b) {
    if (b == fv::kData) return s.Msg(msg::kDataHelp);
    if (b == fv::kCategory) return s.Msg(msg::kCategoryHelp);
    if (IsKindBox(b)) return s.Msg(msg::kKindHelp);
    if (IsNumberBox(b)) {
        // The kind belongs to the box just before: the help for box 57 depends on fleet value 56.
        int kind = s.fleet.Value(b - 1);
        return kind == 0 ? s.variant.unusedNumberHelp
                         : s.Msg(kind == 1 ? msg::kPabxNumberHelp : msg::kPstnNumberHelp);
    }
    const Box& box = BoxLayout()[b];
    std::string text =
        s.Msg(msg::kRangeLead) + PrintedNumber(box.min) + "-" + PrintedNumber(box.max);
    // The same condition lets ReadBoxAnswer accept "S" in a prefix box, so the hint and the check
    // must change together.
    if (s.net.Value(network::nv::kRqqSdm2) > 0 && IsDirPrefixBox(b))
        text += s.Msg(s.variant.statusHelpMessage);
    return text;
}

// Stops at 47 because the fill writes the two boxes after b: from 47 it reaches 48 and 49, the
// last directory entry.
bool Fillable(int b) {
    return b > 9 && b < 48;
}

char Letter(FleetSession& s, int message) {
    return s.kit.messages.Letter(message);
}

// Space on box b: edits it in place until a valid answer or ESC.
Next EditBox(FleetSession& s, int b) {
    // Without a kind there is no number to edit; s.box stays as it is, so the loop shows the same
    // box again.
    if (IsNumberBox(b) && s.fleet.Value(b - 1) == 0) return Next::kBoxLoop;
    frame::Kit& kit = s.kit;
    const Box& box = BoxLayout()[b];
    for (;;) {
        kit.Locate(box.row, box.col);
        kit.Print(std::string(box.length, ' '));
        kit.Locate(box.row, box.col);
        std::string answer = frame::EditField(kit, box.length, box.kind);
        if (frame::Escaped(answer)) return Next::kEndOption;
        BoxAnswer a = ReadBoxAnswer(b, answer, s.net.Value(network::nv::kRqqSdm2) > 0);
        // A refused answer changes nothing; the next turn blanks the field and asks again.
        if (!a.valid) continue;
        if (IsNumberBox(b)) s.fleet.Number(NumberOfBox(b)) = a.text;
        s.fleet.Value(b) = a.value;
        if (IsKindBox(b) && a.value == 0) {
            // NumberOfBox halves downward, so it needs the odd number box: for kind box 58, box 59
            // gives text 2, while 58 itself would give 1.
            s.fleet.Number(NumberOfBox(b + 1)) = kUnusedNumber;
            ShowBox(s, b + 1, false);
        }
        ShowBox(s, b, false);
        s.box = WrapBox(b + 1);
        return Next::kBoxLoop;
    }
}

}  // namespace

// Leaves the colours it set in force, so a caller that prints afterwards sets its own first, as
// BoxLoop does.
void ShowBox(FleetSession& s, int b, bool highlight) {
    frame::Kit& kit = s.kit;
    const Box& box = BoxLayout()[b];
    if (highlight)
        kit.Colour(0, 5);
    else
        kit.Colour(7, 0);
    kit.Locate(box.row, box.col);
    kit.Print(BoxText(s.fleet, b));
    if (s.variant.fleetNumbers && (b == fv::kIbi || b == fv::kGbi)) {
        // Half the value, halves to even, above 2000: values 3, 4 and 5 give 1.5, 2 and 2.5, which
        // all round to 2 and show 2002.
        const long number = 2000 + std::lround(std::nearbyint(s.fleet.Value(b) / 2.0));
        kit.PrintAt(17, b == fv::kIbi ? 14 : 34, 2, frame::ZeroPad(number, 4));
        kit.Screen().SetForeground(7);  // the literal colour, not the table's entry
    }
}

// The step the operator comes from decides how much is drawn: kBoxScreen clears rows 4-24 first,
// kBoxLoopFromDashes redraws only the dashes at column 48, and other steps redraw help and labels
// over what stands there. Each call puts the operator back on box 1.
void DrawBoxScreen(FleetSession& s, Next from) {
    frame::Kit& kit = s.kit;
    kit.Colour(7, 0);
    if (from == Next::kBoxScreen) {
        kit.ClearRows(4, 24);
        kit.PrintAt(20, 1, 1, std::string(79, '-'));
        kit.Foreground(7);
    }
    if (from != Next::kBoxLoopFromDashes) {
        DrawKeyHelp(s);
        ShowParameterSource(s);
        DrawLabels(s);
    }
    kit.PrintAt(20, 48, 1, std::string(15, '-'));
    kit.Colour(7, 0);
    s.box = 1;
    // FlagScreen reads this: once it is set, ESC at the first question there ends the option
    // instead of going straight to the main menu.
    s.boxScreenShown = true;
}

Next BoxLoop(FleetSession& s) {
    frame::Kit& kit = s.kit;
    const int b = s.box;
    kit.Colour(3, 0);
    kit.Locate(22, 63);
    kit.Print(Fillable(b) && b % 2 == 1 ? s.Msg(msg::kFillNextBox) : std::string(15, ' '));
    ShowBox(s, b, true);
    kit.Colour(7, 0);
    kit.Locate(23, 1);
    kit.Print(std::string(80, ' '));
    kit.Locate(23, 1);
    kit.Print(HelpText(s, b));
    s.dispatcher = false;
    for (;;) {
        platform::Key key = kit.GetKey();
        if (key.extended) {
            const BoxStep& step = BoxSteps()[b];
            int to;
            switch (key.code) {
                case platform::scan::kRight:
                    to = b + 1;
                    break;
                case platform::scan::kLeft:
                    to = b - 1;
                    break;
                case platform::scan::kDown:
                    to = b + step.down;
                    break;
                case platform::scan::kUp:
                    to = b - step.up;
                    break;
                default:
                    continue;
            }
            ShowBox(s, b, false);
            s.box = WrapBox(to);
            return Next::kBoxLoop;
        }
        const int c = frame::UpperLetter(key.code);
        if (c == platform::keycode::kEscape) return Next::kEndOption;
        if (c == ' ') return EditBox(s, b);
        if (c == Letter(s, msg::kProgramRadioLetter)) return ProgramRadio(s);
        if (c == Letter(s, msg::kDispatcherLetter)) return ProgramDispatcher(s);
        if (s.variant.readNumbersKey && c == Letter(s, msg::kReadNumbersLetter))
            return ReadNumbers(s);
        if (c == Letter(s, msg::kSaveLetter)) {
            if (SaveFleet(s)) {
                s.saved = true;
                s.savedFleet.Take(s.fleet);
            }
            return Next::kBoxScreenFromHelp;
        }
        if (c == Letter(s, msg::kFillLetter) && Fillable(b)) {
            if (b % 2 == 0) continue;
            s.fleet.Value(b + 2) = s.fleet.Value(b) + 1;
            s.fleet.Value(b + 1) = s.fleet.Value(b - 1);
            ShowBox(s, b, false);
            ShowBox(s, b + 1, false);
            s.box = b + 2;
            return Next::kBoxLoop;
        }
    }
}

}  // namespace vtr::fleet
