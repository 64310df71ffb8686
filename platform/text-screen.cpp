/*
 * Keeps the grid and the cursor in step as text is written. Print wraps as soon as column 80 is
 * filled, so 80 characters from column 1 of row 3 leave the cursor on row 4. Once the last cell is
 * filled, cut_ drops further text until Locate, NewLine or Clear resets it.
 */
#include "platform/text-screen.h"

#include <algorithm>

namespace vtr::platform {

TextScreen::TextScreen() {
    cells_.fill(Cell{});
}

void TextScreen::Locate(int row, int col) {
    row_ = std::clamp(row, 1, kRows);
    col_ = std::clamp(col, 1, kCols);
    cut_ = false;
}

void TextScreen::SetColour(int fg, int bg) {
    attr_ = MakeAttr(fg, bg);
}

void TextScreen::SetForeground(int fg) {
    // Keeps only the background bits; blink comes anew from fg. With attribute 0x9F, foreground 7
    // gives 0x10 | 0x07 = 0x17, no longer blinking.
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | MakeAttr(fg, 0));
}

void TextScreen::Print(std::string_view text) {
    for (char c : text) {
        if (cut_) return;
        cells_[(row_ - 1) * kCols + (col_ - 1)] = Cell{static_cast<uint8_t>(c), attr_};
        if (col_ < kCols) {
            ++col_;
        } else if (row_ < kRows) {
            col_ = 1;
            ++row_;
        } else {
            cut_ = true;
        }
    }
}

void TextScreen::NewLine() {
    if (row_ < kRows) ++row_;
    col_ = 1;
    cut_ = false;
}

void TextScreen::Clear() {
    cells_.fill(Cell{' ', attr_});
    row_ = 1;
    col_ = 1;
    cut_ = false;
}

void TextScreen::Poke(int row, int col, uint8_t ch, uint8_t attr) {
    // Out-of-range positions are ignored here, whereas Locate clamps them.
    if (row < 1 || row > kRows || col < 1 || col > kCols) return;
    cells_[(row - 1) * kCols + (col - 1)] = Cell{ch, attr};
}

std::string TextScreen::Text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length && c <= kCols; ++c) out += static_cast<char>(At(row, c).ch);
    return out;
}

}  // namespace vtr::platform
