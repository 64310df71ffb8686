#pragma once
// The screen kit every screen is drawn and every answer typed through: the bracketed line
// editor on row 23, the mistake box on row 24, row clearing, coloured positioning, boxes,
// menu lines, the file list and the once-a-second clock. Colours are always indices into the
// colour table. The kit also owns the waits (key, pause, reply) that keep the clock going.
#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "screen/escape-answer.h"
#include "screen/messages.h"

namespace vtr::frame {

enum EditMode : int {
    kModeAny = 0,       // any printable character
    kModePassword = 1,  // upper-cased, echoed as "*"
    kModeUpper = 4,     // any printable character, upper-cased
    kModeDecimal = 5,   // 0-9
    kModeHex = 6,       // 0-9 A-F, upper-cased
    kModeYesNo = 7,     // length 1: only the Yes or No letter
    kModeDial = 8,      // 0-9 and *
};

constexpr int kFileListSize = 200;

// Where ListFiles shows the names: `rows` rows from `firstRow`, `columns` names to a row from
// `firstCol`, `step` columns apart.
struct FileGrid {
    int firstRow, rows, firstCol, columns, step;
};
constexpr FileGrid kFileGrid{4, 16, 1, 8, 10};

// Columns of row 24 that the mistake box clears after ESC.
constexpr int kMistakeColumns = 79;
// The line of the mistake box: head, text and tail, with the text cut so that the whole line
// stays within the columns the box clears (a longer line would go on at row 25). A head and
// tail that leave no room keep the head's start and as much of the tail as fits.
std::string MistakeLine(const std::string& head, const std::string& text, const std::string& tail);

class Kit {
  public:
    explicit Kit(platform::Platform& platform);

    platform::Platform& Platform() { return p_; }
    platform::TextScreen& Screen() { return p_.screen; }

    // Tables and letters (loaded at start-up).
    std::array<int, 32> colours{};
    MessageTable messages;
    MonthNames months;
    char yes = 'Y';
    char no = 'N';

    const std::string& Msg(int n) const { return messages[n]; }
    int ColourCode(int index) const { return colours[index & 31]; }

    // COLOR by indices; foreground only keeps the background.
    void Colour(int fg, int bg);
    void Foreground(int fg);
    // Cursor to the place and colour to the index (AtColour).
    void AtColour(int row, int col, int colour);
    void Locate(int row, int col) { p_.screen.Locate(row, col); }
    void Print(const std::string& text) { p_.screen.Print(text); }
    void PrintLine(const std::string& text) { p_.screen.PrintLine(text); }
    void PrintAt(int row, int col, int colour, const std::string& text) {
        AtColour(row, col, colour);
        Print(text);
    }
    void ClearScreen();
    void ClearRows(int first, int last);
    void DrawBox(int col, int row, int width, int height, int colour, int background, int style);
    void MarkCell(int row, int col);
    void PokeText(int row, int col, const std::string& text, int colour, int background);
    void ShowMenuLine(const std::string& text);
    void ShowMenuLineAt(const std::string& text, int row);
    void ShowMenuLines(const std::array<std::string, 4>& lines);
    void ShowMenuLinesMain(const std::array<std::string, 4>& lines);
    void ShowYesNo(int flag);
    void ShowYesNoPositive(int value);
    void ParseYesNo(const std::string& answer, int& flag) const;
    // Lists the base names of files with the extension, sorted, and shows as many as the grid
    // holds (the first 128 in 16 rows of 8 columns from row 4). Returns how many were found
    // (at most 200 are counted).
    int ListFiles(const std::string& ext, const FileGrid& grid = kFileGrid);

    // The line editor of row 23: the typed text, or kEscapeAnswer for ESC (see Escaped).
    std::string EditLine(const std::string& prompt, int maxLength, int mode);
    // Shows message 171, the text and message 172 on row 24 and waits for ESC.
    void ShowMistake(const std::string& text);
    // The same box with its head, tail and colours given (engterm's own box).
    void ShowMistakeBox(const std::string& head, const std::string& text, const std::string& tail,
                        int colour, int background);

    // Waits for one key, keeping the clock.
    platform::Key GetKey();
    // A key if one is waiting, else none; keeps the clock.
    std::optional<platform::Key> PeekKey();
    // Lets time pass, keeping the clock.
    void Pause(double seconds);
    // The clock on row 1 column 70: started at start-up, written by the waits.
    void StartClock() { clockRunning_ = true; }
    void StopClock() { clockRunning_ = false; }
    void TickClock();
    // Redraws the clock now (when the main screen has drawn its header).
    void ShowClock();

  private:
    platform::Platform& p_;
    bool clockRunning_ = false;
    int lastClockSecond_ = -1;
};

}  // namespace vtr::frame
