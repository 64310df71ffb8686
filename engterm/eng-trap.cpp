// engterm's mistake box and error trap.
#include "engterm/eng-terminal.h"

namespace vtr::engterm {

bool DiagnosticSwitch(std::string_view tail) {
    size_t first = tail.find_first_not_of(' ');
    tail = first == std::string_view::npos ? std::string_view() : tail.substr(first);
    return tail == "/zeta" || tail == "/ZETA";
}

void ShowMistake(Terminal& t, const std::string& text) {
    const std::string box = "MISTAKE - " + text + " - press <ESC> ";
    t.kit.ShowMistakeBox(box, 15, 1);
    // A text too long for row 24 went on at row 25: blank that part too, nothing redraws it.
    if (box.size() > 79) {
        t.kit.Locate(24, 80);
        t.kit.Print(std::string(box.size() - 79, ' '));
    }
}

std::string TrapText(const RunError& e) {
    if (e.number() == kDeviceTimeout) return "Mobile Cable not Connected";
    if (e.number() == kDeviceIoError) return "Transmit data to the portable failed";
    // The number with its sign place, "/", and the place of the failure, always 0 here.
    return "An error No  " + std::to_string(e.number()) + "/ 0";
}

void Trap(Terminal& t, const RunError& e) {
    ShowMistake(t, TrapText(e));
    if (e.number() == kDeviceTimeout) throw CableNotConnected{};
}

}  // namespace vtr::engterm
