// The main screen, the option letters, the exit and the general error handler.
#include <cstdio>

#include "program/link-port.h"
#include "program/program.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "screen/replace-question.h"

namespace vtr::frame {

namespace {

// Set by the exit option; ends the main loop.
struct ExitRequest {
    // Program::State makes this on first use and hands out the same object after that, so
    // ExitProgram and MainMenu share one flag, false at the start.
    bool requested = false;
};

// Each visit draws the screen anew: rows 3-17 and 19-24 are cleared, rows 2 and 18 ruled again and
// row 25 blanked, so what an operation left there is gone.
void DrawMainScreen(Program& prog) {
    Kit& kit = prog.kit;
    if (prog.profile.onMainScreen) prog.profile.onMainScreen(prog);
    kit.Colour(7, 0);
    kit.AtColour(1, 1, 14);
    kit.Print(kit.Msg(msg::kDate));
    platform::LocalTime t = kit.Platform().clock.Now();
    char date[8];
    std::snprintf(date, sizeof date, "%02d", t.day % 100);
    char year[8];
    std::snprintf(year, sizeof year, "%02d", t.year % 100);
    kit.Foreground(7);
    // Months count from 1 and the name table from 0: month 12 takes entry 11.
    kit.Print(std::string(date) + " " + kit.months[(t.month - 1) % 12] + " " + year);
    kit.Foreground(14);
    kit.PrintLine(kit.Msg(msg::kMainHeading) + std::string(11, ' '));
    kit.Foreground(7);
    kit.ShowClock();
    kit.ClearRows(19, 24);
    kit.ClearRows(3, 17);
    kit.Locate(25, 1);
    kit.Print(std::string(79, ' '));
    kit.PrintAt(25, 10, 5, kit.Msg(msg::kVersionFooter) + prog.profile.version + " ** ");
    kit.Foreground(7);
    kit.Foreground(1);
    kit.Locate(18, 1);
    kit.Print(std::string(79, '-'));
    kit.Locate(2, 1);
    kit.Print(std::string(79, '-'));
    kit.Foreground(2);
    kit.Locate(4, 1);
    for (int m = msg::kHelpFirst; m <= msg::kHelpLast; ++m) kit.PrintLine(kit.Msg(m));
    kit.PrintAt(9, 13, 2, std::string(1, static_cast<char>(27)));
    kit.PrintAt(13, 21, 2, std::string(1, static_cast<char>(24)));
    kit.Foreground(3);
    kit.ShowMenuLinesMain({kit.Msg(msg::kMainMenuLine1), kit.Msg(msg::kMainMenuLine2), "", ""});
    kit.Foreground(7);
}

}  // namespace

// Also the path of a menu option with an empty `run`. It does not end the program itself; MainMenu
// returns once it sees the flag.
void ExitProgram(Program& prog, std::string& farewell) {
    Kit& kit = prog.kit;
    if (!prog.comOptionsNoDtr.empty()) {
        // Drops DTR before the end. A port that cannot be opened has nothing to drop.
        try {
            // Only a RunError is swallowed, so a missing port cannot keep the user from leaving.
            PulsePort(prog, prog.comOptionsNoDtr);
        } catch (const RunError&) {
        }
    }
    kit.Colour(7, 0);
    kit.ClearScreen();
    kit.PrintLine(kit.Msg(msg::kEndOfProgram));
    farewell = kit.Msg(msg::kEndOfProgram);
    // Set last: an exception thrown earlier in here leaves the flag false, and MainMenu shows the
    // error and carries on.
    prog.State<ExitRequest>().requested = true;
}

// The order of the tests counts: a time-out during a reply gives the cable message, not the
// framing one. Any other error, say number 5 at place 3, ends in "5/3".
std::string RunErrorText(const Program& prog, const RunError& e) {
    const Kit& kit = prog.kit;
    if (e.number() == kDeviceTimeout) return kit.Msg(prog.profile.cableMessage);
    if (e.duringReply()) return kit.Msg(msg::kFramingError);
    return kit.Msg(msg::kErrorNumber) + std::to_string(e.number()) + "/" +
           std::to_string(prog.place);
}

// The text is made once, so the records get the same words the user saw.
void HandleRunError(Program& prog, const RunError& e) {
    std::string text = RunErrorText(prog, e);
    prog.kit.ShowMistake(text);
    FinishInterrupted(prog.records, e, text);
}

void MainMenu(Program& prog, std::string& farewell) {
    Kit& kit = prog.kit;
    auto& exitRequest = prog.State<ExitRequest>();
    while (!exitRequest.requested) {
        try {
            // Back to 0, so that an error while drawing or reading the answer is not laid to the
            // operation that ran before.
            prog.place = 0;
            DrawMainScreen(prog);
            for (;;) {
                std::string answer = kit.EditLine(kit.Msg(msg::kEnterOption), 1, kModeUpper);
                const MenuOption* chosen = FindMenuKey(kit.messages, answer, prog.profile.options);
                // An answer that matches no option asks again without redrawing the screen.
                if (!chosen) continue;
                // Set before the run, since RunErrorText reads it after the operation has been
                // unwound.
                prog.place = chosen->place;
                if (chosen->run)
                    chosen->run(prog);
                else
                    ExitProgram(prog, farewell);
                // Leaves only the inner loop; the outer one then tests the exit flag or draws the
                // main screen again.
                break;
            }
        } catch (const RunError& e) {
            HandleRunError(prog, e);
        } catch (const Terminated&) {
            // Clauses are tried in order, so this one stands before the general clause, which
            // could otherwise turn a stop signal into a message and another menu.
            throw;
        } catch (const std::exception& e) {
            // A fault of the program itself: shown as an illegal function call, its text kept
            // for diagnosis.
            platform::ReportInternalFault(prog.Platform(), e.what());
            HandleRunError(prog, RunError(kIllegalFunctionCall, "internal"));
        }
    }
}

RunEnd RunProgram(Program& prog, std::string& farewell) {
    // Lives until the return, so it covers the start-up as well as the operations.
    ReplaceQuestionInstalled askBeforeReplacingChangedFiles(prog.kit);
    if (!StartUp(prog)) return RunEnd::kNoConfig;
    MainMenu(prog, farewell);
    return RunEnd::kExit;
}

}  // namespace vtr::frame
