/*
 * Reads keys in one loop and keeps the typed text and the screen in step: an accepted character is
 * appended and printed at once, while a refused one changes neither. The cursor is shown on entry
 * and hidden on each return.
 */
#include "screen/edit-field.h"

namespace vtr::frame {

namespace {
namespace keycode = platform::keycode;

// Lower-case letters (and the other codes above "Z") moved down by 32.
int Capital(int c) {
    // "a" (97) gives "A" (65); "[" (91) gives ";" (59).
    return c > 90 && c < 127 ? c - 32 : c;
}
}  // namespace

std::string EditField(Kit& kit, int length, int kind) {
    platform::TextScreen& screen = kit.Screen();
    const bool capitals = kind == 1 || kind == 4 || kind == 6;
    std::string text;
    screen.ShowCursor(true);
    for (;;) {
        if (length == 1 && text.size() == 1) {
            screen.ShowCursor(false);
            // Capitalised whatever the kind: in kind 2 a typed "a" is echoed as "a" but returned
            // as "A".
            return std::string(1, static_cast<char>(Capital(static_cast<unsigned char>(text[0]))));
        }
        platform::Key key = kit.GetKey();
        if (key.extended) continue;  // function and cursor keys
        int c = key.code;
        if (c >= 32 && c != keycode::kDel) {
            if (capitals) c = Capital(c);
            bool digit = c >= '0' && c <= '9';
            if ((kind == 3 || kind == 5) && !digit) continue;
            if (kind == 6 && !digit && !(c >= 'A' && c <= 'F')) continue;
            if (static_cast<int>(text.size()) >= length) {
                screen.Beep();
                continue;
            }
            text += static_cast<char>(c);
            kit.Print(std::string(1, static_cast<char>(c)));  // the echo
            continue;
        }
        if (c == keycode::kEnter) {
            // Enter is ignored here, but ESC still leaves an empty field.
            if (kind == 3 && text.empty()) continue;
            screen.ShowCursor(false);
            return text;
        }
        if (c == keycode::kEscape) {
            screen.ShowCursor(false);
            return kEscapeAnswer;
        }
        if (c == keycode::kBackspace && !text.empty()) {
            text.pop_back();
            // The blank moves the cursor on, so it is placed twice.
            int row = screen.Row(), col = screen.Col() - 1;
            kit.Locate(row, col);
            kit.Print(" ");
            kit.Locate(row, col);
        }
    }
}

}  // namespace vtr::frame
