// What the screens show while a file is read and sent: row 17 holds the step of the reading
// and its spinner, then the block number and the progress bar (or, with /zeta, each block's
// address and first bytes); mistakes go into the box on row 24.
#include "engterm/dl-frames.h"
#include "engterm/eng-session.h"
#include "engterm/srec-load.h"

namespace vtr::engterm {

namespace {

constexpr int kStatusRow = 17;
constexpr int kBarCol = 25;
constexpr int kBarCells = 50;

void DrawEmptyBar(frame::Kit& kit) {
    kit.PrintAt(kStatusRow, kBarCol, 7, std::string(kBarCells, static_cast<char>(177)));
}

}  // namespace

void ScreenView::Reading(Step step) {
    switch (step) {
        case Step::kClearing:
            t_.kit.PrintAt(kStatusRow, 10, 7, "Initialising Block -");
            break;
        case Step::kReading:
            t_.kit.PrintAt(kStatusRow, 10, 7, "Reading File        ");
            break;
        case Step::kRead:
            t_.kit.PrintAt(kStatusRow, 10, 7, std::string(20, ' '));
            break;
    }
}

void ScreenView::LineRead() {
    t_.spinner = (t_.spinner + 1) % 16;
    if (auto c = SpinnerChar(t_.spinner)) t_.kit.PrintAt(kStatusRow, 25, 7, std::string(1, *c));
    t_.kit.TickClock();
    t_.kit.Screen().Present();
}

void ScreenView::Begin(int /*lastBlock*/, int /*toSend*/) {
    if (!t_.diagnostic) DrawEmptyBar(t_.kit);
}

void ScreenView::Block(int k, int lastBlock, int address, BlockBytes data, bool /*sent*/) {
    frame::Kit& kit = t_.kit;
    kit.PrintAt(kStatusRow, 10, 7, BlockLabel(k));
    if (t_.diagnostic)
        kit.PrintAt(kStatusRow, 22, 7, HexLine(address, data));
    else if (k == 0)
        DrawEmptyBar(kit);
    else
        kit.PrintAt(kStatusRow, kBarCol, 7,
                    std::string(ProgressCells(k, lastBlock), static_cast<char>(219)));
}

double ScreenView::Waiting() {
    t_.kit.TickClock();
    return t_.kit.Screen().Present();
}

void ScreenView::SentOk(const std::string& prompt) {
    t_.kit.EditLine(prompt, 1, frame::kModeAny);
}

void ScreenView::Mistake(const std::string& text) {
    ShowEngMistake(t_, text);
}

void ScreenView::Trapped(const RunError& /*error*/, const std::string& text) {
    ShowEngMistake(t_, text);
}

}  // namespace vtr::engterm
