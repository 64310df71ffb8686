// The bracketed line editor on row 23.
#include "screen/kit.h"
#include "text/text-case.h"

namespace vtr::frame {

namespace keycode = platform::keycode;

// Each pass of the outer loop draws an empty field and drops what was typed before; the inner loop
// takes one key at a time until it returns or sets restart.
std::string Kit::EditLine(const std::string& prompt, int maxLength, int mode) {
    const bool upperCase = mode == kModePassword || mode == kModeUpper || mode > kModeDecimal;
    for (;;) {  // start and restart point
        std::string result;
        int count = 0;
        Locate(23, 1);
        Print(std::string(80, ' '));
        Locate(23, 2);
        Print(prompt + " [" + std::string(maxLength, ' ') + "]");
        // The prompt starts in column 2 and is followed by a blank and the bracket, so "Enter"
        // puts the first character at 5 + 4 = 9.
        const int firstCol = static_cast<int>(prompt.size()) + 4;
        Locate(23, firstCol);
        p_.screen.ShowCursor(true);
        std::string echo;
        bool restart = false;
        while (!restart) {
            // Printed before the length check, so that even the only key of a one-character field
            // is shown.
            if (!echo.empty()) Print(echo);
            echo.clear();
            if (maxLength == 1 && count == 1) {
                std::string r(
                    1, static_cast<char>(UpperLetter(static_cast<unsigned char>(result[0]))));
                if (mode == kModePassword) r = "*";
                // Another letter redraws the field and waits again; r is upper-cased by now, so
                // "y" matches "Y".
                if (mode == kModeYesNo && r[0] != yes && r[0] != no) {
                    restart = true;
                    break;
                }
                p_.screen.ShowCursor(false);
                return r;
            }
            platform::Key key = GetKey();
            int c = key.code;
            if (key.extended) {
                // These keys become ordinary codes, so the tests below serve both sorts of key.
                switch (c) {
                    case platform::scan::kDown:
                        c = keycode::kEnter;
                        break;
                    case platform::scan::kUp:
                        c = keycode::kEscape;
                        break;
                    case platform::scan::kDelete:
                        c = keycode::kDel;
                        break;
                    case platform::scan::kLeft:
                        c = keycode::kBackspace;
                        break;
                    default:
                        continue;
                }
            }
            // This must precede the mode tests: a typed "f" passes the hex test only as "F".
            if (upperCase) c = UpperLetter(c);
            if (c == keycode::kDel) {
                restart = true;
                break;
            }
            if (c >= 32 && c < 256) {
                bool ok = true;
                if (mode == kModeDecimal) ok = c >= '0' && c <= '9';
                if (mode == kModeHex) ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                if (mode == kModeDial) ok = (c >= '0' && c <= '9') || c == '*';
                if (!ok) continue;
                // Checked after the mode, so a character the mode refuses stays silent even when
                // the field is full.
                if (count == maxLength) {
                    p_.screen.Beep();
                    continue;
                }
                result += static_cast<char>(c);
                ++count;
                echo = mode == kModePassword ? "*" : std::string(1, static_cast<char>(c));
                continue;
            }
            if (c == keycode::kEnter || c == keycode::kEscape) {
                p_.screen.ShowCursor(false);
                return c == keycode::kEscape ? kEscapeAnswer : result;
            }
            if (c == keycode::kBackspace && count > 0) {
                result.pop_back();
                --count;
                // Printing the blank moves the cursor on: from column 12 it goes to 11, back to 12
                // and ends at 11.
                Locate(23, p_.screen.Col() - 1);
                Print(" ");
                Locate(23, p_.screen.Col() - 1);
            }
        }
    }
}

}  // namespace vtr::frame
