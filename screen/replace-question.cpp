// The replace question of a save over a file changed on disk, and its installation.
#include "screen/replace-question.h"

#include <array>

namespace vtr::frame {

bool AskReplaceChanged(Kit& kit, const std::string& fileName) {
    platform::TextScreen& screen = kit.Screen();
    std::array<platform::Cell, platform::kCols> row;
    // Copied before EditLine uses the row for the question; column c, counted from 1, lies at
    // index c - 1.
    for (int c = 1; c <= platform::kCols; ++c) row[c - 1] = screen.At(23, c);
    const int cursorRow = screen.Row(), cursorCol = screen.Col();
    const uint8_t attr = screen.Attr();
    const bool cursorShown = screen.CursorVisible();

    const std::string yesLetter(1, kit.yes), noLetter(1, kit.no);
    const std::string question = fileName +
                                 " was changed on disk by another program - overwrite it (" +
                                 yesLetter + "/" + noLetter + ")";
    kit.Colour(7, 0);
    // Any answer other than the Yes letter, an empty one included, counts as No.
    const bool yes = kit.EditLine(question, 1, kModeYesNo) == yesLetter;
    if (yes) {
        for (int c = 1; c <= platform::kCols; ++c)
            screen.Poke(23, c, row[c - 1].ch, row[c - 1].attr);
    } else {
        kit.ClearRows(23, 23);
    }
    screen.Locate(cursorRow, cursorCol);
    // The attribute byte holds the foreground in bits 0-3, the background in bits 4-6 and blink in
    // bit 7, while SetColour takes blink as 16 added to the foreground: 0x9E becomes 30 on 1.
    screen.SetColour((attr & 15) | ((attr & 0x80) ? 16 : 0), (attr >> 4) & 7);
    screen.ShowCursor(cursorShown);
    return yes;
}

ReplaceQuestionInstalled::ReplaceQuestionInstalled(Kit& kit) : files_(kit.Platform().files) {
    // The lambda holds a reference to kit, so kit must outlive this object.
    files_.SetReplaceQuestion(
        [&kit](const std::string& fileName) { return AskReplaceChanged(kit, fileName); });
}

ReplaceQuestionInstalled::~ReplaceQuestionInstalled() {
    // Without this, files_ would keep a callback whose kit may be gone.
    files_.SetReplaceQuestion(nullptr);
}

}  // namespace vtr::frame
