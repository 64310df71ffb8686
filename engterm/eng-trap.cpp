// engterm's mistake box and error trap.
#include "engterm/eng-session.h"

namespace vtr::engterm {

bool DiagnosticSwitch(std::string_view tail) {
    size_t first = tail.find_first_not_of(' ');
    // Without the npos case an empty or all-blank tail would make substr throw. "  /zeta" turns
    // the switch on; "/zeta " does not, as trailing blanks stay.
    tail = first == std::string_view::npos ? std::string_view() : tail.substr(first);
    return tail == "/zeta" || tail == "/ZETA";
}

void ShowEngMistake(Session& t, const std::string& text) {
    t.kit.ShowMistakeBox("MISTAKE - ", text, " - press <ESC> ", 15, 1);
}

std::string TrapText(const RunError& e) {
    if (e.number() == kDeviceTimeout) return "Mobile Cable not Connected";
    if (e.number() == kDeviceIoError) return "Transmit data to the portable failed";
    // The number with its sign place, "/", and the place of the failure, always 0 here.
    return "An error No  " + std::to_string(e.number()) + "/ 0";
}

void Trap(Session& t, const RunError& e) {
    const std::string text = TrapText(e);
    t.view->Trapped(e, text);
    frame::FinishInterrupted(t.records, e, text);
    // Null unless a download is running. portError keeps the first failure, shown the latest.
    if (DownloadRecording* d = t.download) {
        if (d->portError.empty()) d->portError = frame::PortErrorResult(e);
        d->shown = text;
        if (e.number() == kDeviceTimeout) d->rec.Finish(d->portError, text);
    }
    // Thrown last, because the unwinding destroys the download's record, which has to be finished
    // by then.
    if (e.number() == kDeviceTimeout) throw CableNotConnected{};
}

}  // namespace vtr::engterm
