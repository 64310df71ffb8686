// The main screen and its menu prompt.
#include <cstdio>

#include "engterm/eng-screens.h"
#include "program/link-port.h"

namespace vtr::engterm {

namespace {

// The loops that print this list and kHelpLines have fixed bounds of four and seven, which must
// change along with the lists.
const std::string kMenuLines[] = {
    "  ",
    "  download_a_Channel_table    dowload_configuration_Table",
    "  download_New_software       download_software_Header       eXit",
    std::string(67, ' '),
};

const std::string kHelpLines[] = {
    "  Prompts are placed within brackets [   ]",
    "  Editing Keys on the Keyboard are -",
    " ",
    "             <ESC> key to quit",
    "             DEL key to erase all input within brackets",
    "             \x1b to delete one character",  // code 27 stands for the left arrow
    " ",
};

const char kTitle[] = "   ***    VANTORA ENGINEERING TERMINAL    *** Time :";

}  // namespace

void DrawFrame(Session& t) {
    frame::Kit& kit = t.kit;
    kit.DrawBox(1, 2, 79, 16, 1, 0, 0);
    kit.Locate(16, 1);
    // The row is 1 + 77 + 1 = 79 characters; it is printed after the box because its ends replace
    // the box's sides with tees.
    kit.Print("\xC3" + std::string(77, '\xC4') + "\xB4");
}

void DrawMainScreen(Session& t) {
    frame::Kit& kit = t.kit;
    try {
        // A trial opening: a port failure is told before the screen is drawn. A device time-out
        // ends the program through Trap; after another failure the drawing goes on.
        frame::OpenPort(t.Platform(), t.portOptions)->Close();
    } catch (const RunError& e) {
        Trap(t, e);
    }
    kit.StartClock();
    platform::LocalTime now = t.Platform().clock.Now();
    char date[16];
    std::snprintf(date, sizeof date, "%02d %s %02d", now.day % 100,
                  kit.months[(now.month - 1) % 12].c_str(), now.year % 100);
    kit.Colour(7, 0);
    kit.PrintAt(1, 1, 14, "Date : ");
    kit.Foreground(7);
    kit.Print(date);
    kit.Foreground(14);
    kit.Print(kTitle);
    kit.ShowClock();
    kit.Foreground(7);
    kit.ClearRows(3, 17);
    DrawFrame(t);
    kit.Colour(2, 0);
    for (int i = 0; i < 7; ++i) kit.PrintAt(6 + i, 10, 2, kHelpLines[i]);
    kit.Colour(7, 0);
    kit.ClearRows(19, 24);
}

char AskOption(Session& t) {
    frame::Kit& kit = t.kit;
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            kit.Locate(19 + i, 3);
            for (char c : kMenuLines[i]) {
                // Capitals pick out the option keys: 'C' (67) is below 91 and gets colour 14,
                // while 'a' (97) and '_' (95) get 3. The cast keeps codes above 127 from comparing
                // as negative.
                kit.Foreground(static_cast<unsigned char>(c) < 91 ? 14 : 3);
                kit.Print(std::string(1, c));
            }
        }
        kit.Foreground(7);
        kit.Locate(17, 2);
        kit.Print(std::string(77, ' '));
        std::string answer = kit.EditLine("Enter Option", 1, frame::kModeUpper);
        // An answer gets out only as X or as a key that has a kind, which lets RunEngterm
        // dereference KindForKey without a test.
        if (answer == "X" || (answer.size() == 1 && KindForKey(answer[0]))) return answer[0];
    }
}

}  // namespace vtr::engterm
