/*
 * Turns colour indices, boxes, menu lines, file names and mistake texts into writes on one text
 * screen, and supplies the waits for keys and time. Colour indices go through the table in
 * ColourCode when something is drawn, so a changed entry affects later drawing only. GetKey,
 * PeekKey and Pause tick the clock and then present the screen, so that earlier drawing is
 * presented at the next wait. The clock is poked into its cells without moving the cursor, which
 * lets it run while a field is being edited. It stays off until StartClock is called.
 */
#include "screen/kit.h"

#include <cstdio>

#include "platform/errors.h"
#include "screen/message-ids.h"

namespace vtr::frame {

Kit::Kit(platform::Platform& platform) : p_(platform) {
    for (int i = 0; i < 32; ++i) colours[i] = i;
    months = BuiltInMonthNames();
}

void Kit::Colour(int fg, int bg) {
    p_.screen.SetColour(ColourCode(fg), ColourCode(bg));
}

void Kit::Foreground(int fg) {
    p_.screen.SetForeground(ColourCode(fg));
}

void Kit::AtColour(int row, int col, int colour) {
    p_.screen.Locate(row, col);
    Foreground(colour);
}

void Kit::ClearScreen() {
    p_.screen.Clear();
}

void Kit::ClearRows(int first, int last) {
    for (int r = first; r <= last; ++r) {
        p_.screen.Locate(r, 1);
        p_.screen.Print(std::string(79, ' '));
    }
}

void Kit::DrawBox(int col, int row, int width, int height, int colour, int background, int style) {
    // Code page 437 line characters: single and double.
    const unsigned char tl = style ? 201 : 218, hz = style ? 205 : 196, tr = style ? 187 : 191;
    const unsigned char vt = style ? 186 : 179, bl = style ? 200 : 192, br = style ? 188 : 217;
    Colour(colour, background);
    // A width below 2 still draws both edge characters, with nothing between them.
    int inner = std::max(width - 2, 0);
    auto line = [&](unsigned char l, unsigned char m, unsigned char r) {
        return std::string(1, static_cast<char>(l)) + std::string(inner, static_cast<char>(m)) +
               std::string(1, static_cast<char>(r));
    };
    Locate(row, col);
    Print(line(tl, hz, tr));
    // The height counts the rows below the top edge: a box at row 7 with height 7 has its bottom
    // edge on row 14.
    for (int r = row + 1; r <= row + height - 1; ++r) {
        Locate(r, col);
        Print(line(vt, ' ', vt));
    }
    Locate(row + height, col);
    Print(line(bl, hz, br));
}

void Kit::MarkCell(int row, int col) {
    uint8_t ch = p_.screen.At(row, col).ch;
    p_.screen.Locate(row, col);
    Colour(0, 7);
    p_.screen.Print(std::string(1, static_cast<char>(ch)));
    Colour(7, 0);
}

void Kit::PokeText(int row, int col, const std::string& text, int colour, int background) {
    uint8_t attr = platform::MakeAttr(ColourCode(colour), ColourCode(background));
    // Straight into the grid: the cursor and the current colour stay as they are.
    for (size_t i = 0; i < text.size(); ++i) {
        int c = col + static_cast<int>(i);
        // Text that passes the last column goes on in the next row: with 80 columns, column 81
        // becomes column 1 of row + 1.
        int r = row + (c - 1) / platform::kCols;
        c = (c - 1) % platform::kCols + 1;
        p_.screen.Poke(r, c, static_cast<uint8_t>(text[i]), attr);
    }
}

void Kit::ShowMenuLine(const std::string& text) {
    for (char c : text) {
        Foreground(c >= 'A' && c <= 'Z' ? 14 : 3);
        Print(std::string(1, c));
    }
}

void Kit::ShowMenuLineAt(const std::string& text, int row) {
    Foreground(3);
    Locate(row, 1);
    ShowMenuLine(text);
    Foreground(7);
}

void Kit::ShowMenuLines(const std::array<std::string, 4>& lines) {
    Foreground(3);
    Locate(19, 1);
    ShowMenuLine(lines[0]);
    Locate(20, 1);
    ShowMenuLine(lines[1]);
    Foreground(7);
}

void Kit::ShowMenuLinesMain(const std::array<std::string, 4>& lines) {
    Foreground(3);
    for (int i = 0; i < 2; ++i) {
        Locate(19 + i, 1);
        for (char c : lines[i]) {
            // Everything below 91 is highlighted, digits and blanks included, where ShowMenuLine
            // picks out only A to Z. The cast keeps codes from 128 up from counting as negative.
            Foreground(static_cast<unsigned char>(c) < 91 ? 14 : 3);
            Print(std::string(1, c));
        }
    }
    Foreground(7);
}

void Kit::ShowYesNo(int flag) {
    PrintLine(std::string(1, flag == 0 ? no : yes));
}

void Kit::ShowYesNoPositive(int value) {
    // A value of -1 shows the No letter here but the Yes letter in ShowYesNo.
    PrintLine(std::string(1, value > 0 ? yes : no));
}

void Kit::ParseYesNo(const std::string& answer, int& flag) const {
    if (answer == std::string(1, yes))
        flag = 1;
    else if (answer == std::string(1, no))
        flag = 0;
}

int Kit::ListFiles(const std::string& ext, const FileGrid& grid) {
    std::vector<std::string> names = p_.files.List(ext);
    std::vector<std::string> fileList(kFileListSize + 1);  // 1-based
    int n = 0;
    for (const auto& name : names) {
        // Only accepted names count towards the limit; a refused one takes no place.
        if (n == kFileListSize) break;
        // Only names the operator can type back are offered (1-8 characters, no path or
        // wildcard characters); longer ones would also run into the next column.
        try {
            platform::CheckOperatorName(name);
        } catch (const RunError&) {
            continue;
        }
        fileList[++n] = name;
    }
    // Names beyond the grid are counted but not drawn. In the default grid, i = 9 gives row 4 + 8
    // / 8 = 5 and column 1.
    for (int i = 1; i <= grid.rows * grid.columns && i <= n; ++i) {
        int row = grid.firstRow + (i - 1) / grid.columns;
        int col = grid.firstCol + ((i - 1) % grid.columns) * grid.step;
        Locate(row, col);
        Print(fileList[i]);
    }
    return n;
}

std::string MistakeLine(const std::string& head, const std::string& text, const std::string& tail) {
    const size_t width = kMistakeColumns;
    std::string line = head + text;
    // Room for the tail is set aside first: a tail of 15 leaves 64 columns, and a head of 11 then
    // leaves 53 for the text. The inner min stops the unsigned subtraction from wrapping when the
    // tail is longer than 79.
    line.resize(std::min(line.size(), width - std::min(tail.size(), width)));
    line += tail;
    line.resize(std::min(line.size(), width));
    return line;
}

void Kit::ShowMistake(const std::string& text) {
    ShowMistakeBox(Msg(msg::kMistakeLead), text, Msg(msg::kMistakeTail), 31, 1);
}

void Kit::ShowMistakeBox(const std::string& head, const std::string& text, const std::string& tail,
                         int colour, int background) {
    Locate(24, 1);
    Colour(colour, background);
    Print(MistakeLine(head, text, tail));
    Foreground(7);
    for (;;) {
        platform::Key k = GetKey();
        if (!k.extended && k.code == platform::keycode::kEscape) break;
    }
    Colour(7, 0);
    Locate(24, 1);
    Print(std::string(kMistakeColumns, ' '));
}

void Kit::ShowClock() {
    if (!clockRunning_) return;
    platform::LocalTime t = p_.clock.Now();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    PokeText(1, 70, buf, 7, 0);
    lastClockSecond_ = t.hour * 3600 + t.minute * 60 + t.second;
}

void Kit::TickClock() {
    if (!clockRunning_) return;
    platform::LocalTime t = p_.clock.Now();
    // The waits come here several times a second; the cells are rewritten only when the second has
    // changed.
    if (t.hour * 3600 + t.minute * 60 + t.second != lastClockSecond_) ShowClock();
}

platform::Key Kit::GetKey() {
    for (;;) {
        TickClock();
        p_.screen.Present();
        if (auto k = p_.keyboard.Poll(0.25)) return *k;
    }
}

std::optional<platform::Key> Kit::PeekKey() {
    TickClock();
    p_.screen.Present();
    return p_.keyboard.Poll(0);
}

void Kit::Pause(double seconds) {
    double end = p_.clock.Elapsed() + seconds;
    for (;;) {
        TickClock();
        p_.screen.Present();
        double left = end - p_.clock.Elapsed();
        if (left <= 0) return;
        // Slices of at most 0.25 seconds let the clock move during a long pause. A time of zero or
        // less presents the screen once and returns.
        p_.clock.Sleep(std::min(left, 0.25));
    }
}

}  // namespace vtr::frame
