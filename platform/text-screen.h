#pragma once
// The 80x25 text screen as the DOS programs saw it: a grid of cells, each a code page 437
// character and an attribute byte (foreground 0-15 in bits 0-3, background 0-7 in bits 4-6,
// blink in bit 7), a cursor and a current attribute. Printing moves the cursor as on the DOS
// screen: past column 80 it goes on at column 1 of the next row; past row 25 column 80 the
// text is cut, the screen never scrolls. Rows and columns count from 1.
//
// The grid is the same for every backend; a Display (the terminal, or the virtual window of
// the tests) is told to present it whenever the program waits. A display too small for the
// grid holds the program until it is big enough, and says for how long: waits that count
// time (the reply to a frame) leave that time out.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vtr::platform {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

inline uint8_t MakeAttr(int fg, int bg) {
    // Colour codes 16-31 are the colours 0-15 blinking.
    uint8_t blink = (fg & 16) ? 0x80 : 0;
    return static_cast<uint8_t>(blink | ((bg & 7) << 4) | (fg & 15));
}

class Display {
  public:
    virtual ~Display() = default;
    // Bring the real screen up to date with the grid (only what changed). Returns the seconds
    // the program was held because the screen was too small (0 when it was not).
    virtual double Present(const class TextScreen& screen) = 0;
    virtual void Beep() = 0;
};

class TextScreen {
  public:
    TextScreen();
    void SetDisplay(Display* display) { display_ = display; }

    // Cursor and colour, as LOCATE and COLOR.
    void Locate(int row, int col);
    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetColour(int fg, int bg);
    void SetForeground(int fg);
    uint8_t Attr() const { return attr_; }
    void ShowCursor(bool on) { cursorVisible_ = on; }
    bool CursorVisible() const { return cursorVisible_; }

    // PRINT without a line end: writes at the cursor in the current attribute, moving it.
    void Print(std::string_view text);
    // PRINT with a line end: cursor to column 1 of the next row (kept on row 25 at the bottom).
    void NewLine();
    void PrintLine(std::string_view text) {
        Print(text);
        NewLine();
    }
    // Clears the whole screen in the current attribute, cursor home.
    void Clear();
    // Writes straight into the grid: no cursor move, no colour change (the clock, PokeText).
    void Poke(int row, int col, uint8_t ch, uint8_t attr);

    const Cell& At(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
    // The characters of a row from a column, for tests and captures.
    std::string Text(int row, int col = 1, int length = kCols) const;

    // The seconds the display held the program (see Display::Present).
    double Present() { return display_ ? display_->Present(*this) : 0; }
    void Beep() {
        if (display_) display_->Beep();
    }

  private:
    std::array<Cell, kRows * kCols> cells_;
    int row_ = 1;
    int col_ = 1;
    bool cut_ = false;  // past row 25 column 80: further text is dropped until the next Locate
    uint8_t attr_ = 0x07;
    bool cursorVisible_ = false;
    Display* display_ = nullptr;
};

}  // namespace vtr::platform
