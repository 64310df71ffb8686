#include "engterm/eng-run.h"

#include "engterm/eng-download.h"
#include "engterm/eng-screens.h"

namespace vtr::engterm {

namespace {

void Exit(Session& t, std::string& farewell) {
    frame::Kit& kit = t.kit;
    kit.Colour(7, 0);
    kit.ClearScreen();
    kit.StopClock();
    kit.PrintLine("End of Program");
    farewell = "End of Program";
}

}  // namespace

SessionEnd RunEngterm(frame::Kit& kit, std::string_view commandTail, std::string& farewell,
                      const frame::SiteSettings& site, frame::Recorder* recorder) {
    Session t(kit);
    SetUpRecords(t, site, recorder);
    t.diagnostic = DiagnosticSwitch(commandTail);
    try {
        StartUp(t);
        bool mainScreen = true;
        for (;;) {
            try {
                if (mainScreen) DrawMainScreen(t);
                mainScreen = false;
                char key = AskOption(t);
                if (key == 'X') {
                    Exit(t, farewell);
                    return SessionEnd::kExit;
                }
                mainScreen = RunDownloadOption(t, *KindForKey(key)) == AfterOption::kMainScreen;
            } catch (const RunError& e) {
                Trap(t, e);
                mainScreen = true;
            } catch (const Terminated&) {
                throw;
            } catch (const std::exception& e) {
                // A fault of the program itself: shown as an illegal function call, its text
                // kept for diagnosis.
                platform::ReportInternalFault(t.Platform(), e.what());
                Trap(t, RunError(kIllegalFunctionCall, "internal"));
                mainScreen = true;
            }
        }
    } catch (const CableNotConnected&) {
        kit.StopClock();
        return SessionEnd::kCableNotConnected;
    }
}

}  // namespace vtr::engterm
