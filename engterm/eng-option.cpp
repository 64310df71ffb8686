// A download option: the file list, the name, the kind check, the reading and the download.
#include "engterm/eng-download.h"
#include "engterm/eng-screens.h"

namespace vtr::engterm {

namespace {

// Seven names to a row at columns 6, 16, ... 66, rows 5 to 16.
constexpr frame::FileGrid kSrfGrid{5, 12, 6, 7, 10};

}  // namespace

// Each pass redraws the screen and asks for a name; a missing or refused file starts another pass,
// while Escape or an empty name leaves for the main screen. Once loading has been tried the option
// returns kMenu, sent or not, unless an exception leaves it.
AfterOption RunDownloadOption(Session& t, const KindInfo& kind) {
    frame::Kit& kit = t.kit;
    for (;;) {
        kit.Colour(7, 0);
        kit.ClearRows(2, 23);
        DrawFrame(t);
        kit.PrintAt(3, kind.titleCol, 14, kind.title);
        kit.Colour(2, 0);
        if (kit.ListFiles("SRF", kSrfGrid) == 0) {
            ShowEngMistake(t, "There are no Data Files to load");
            return AfterOption::kMainScreen;
        }
        kit.Colour(7, 0);
        const std::string name = kit.EditLine(kind.prompt, 8, frame::kModeUpper);
        if (frame::Escaped(name) || name.empty()) return AfterOption::kMainScreen;
        FileCheck check;
        try {
            check = CheckDownloadFile(t, name, kind);
        } catch (const RunError& e) {
            // Trap throws on a device time-out, so the next line is reached only after other
            // failures.
            Trap(t, e);
            continue;
        }
        if (check.outcome != FileCheck::kPasses) {
            ShowEngMistake(t,
                           check.outcome == FileCheck::kNotFound ? kNameNotFound : check.refusal);
            continue;
        }
        const std::string file = SrfFile(name);
        // LoadDownloadFile has already told why it failed, so nothing more is shown here.
        if (!LoadDownloadFile(t, file, kind)) return AfterOption::kMenu;
        SendDownloadFile(t, file, kind);
        return AfterOption::kMenu;
    }
}

}  // namespace vtr::engterm
