#pragma once
// engterm as it runs: the screen kit it draws with, its settings, the download image and the
// spinner counter, which live for the whole run, and the view the reading and the download
// show their progress and mistakes through (the screen's, unless the command line sets its own).
// engterm has no message table and no colour table: its texts are its own and its colours are used
// as they stand.
#include <memory>
#include <string>
#include <string_view>

#include "engterm/dl-view.h"
#include "engterm/srec-image.h"
#include "platform/errors.h"
#include "record/recorder.h"
#include "screen/kit.h"

namespace vtr::engterm {

constexpr const char kVersion[] = "1.00";
constexpr const char kPortSettings[] = "19200,n,8,1,rs,cs,ds,cd,dt";

// The register's record of the block download under way. The download goes on after the
// error trap has shown a failure of the port, so the first such failure is kept here as the
// record's result; a device time-out, which ends the program, finishes the record at once.
struct DownloadRecording {
    frame::Recording& rec;
    std::string portError;  // "port error N" of the first failure shown; empty: none
    std::string shown;      // the last mistake shown while it ran
};

struct Session {
    explicit Session(frame::Kit& kit) : kit(kit) {}

    frame::Kit& kit;
    bool diagnostic = false;  // the /zeta switch: a hex line in place of the progress bar
    int port = 1;
    std::string portOptions;  // "COM1:19200,n,8,1,rs,cs,ds,cd,dt"
    std::unique_ptr<DownloadImage> image = std::make_unique<DownloadImage>();
    int spinner = 0;                        // the line counter of the reading spinner, 0-15
    frame::RecordBook records;              // what the downloads record in the register
    DownloadRecording* download = nullptr;  // while a download runs
    ScreenView screenView{*this};
    DownloadView* view = &screenView;

    platform::Platform& Platform() { return kit.Platform(); }
};

// The diagnostic switch: on when the command tail, leading blanks removed, is exactly "/zeta"
// or "/ZETA".
bool DiagnosticSwitch(std::string_view commandTail);

// The mistake box: "MISTAKE - text - press <ESC> " in bright white on blue on row 24, until ESC.
void ShowEngMistake(Session& t, const std::string& text);

// Thrown by the error trap after a device time-out: the program ends.
struct CableNotConnected {};

// The error trap: shows the text for a run-time failure through the session's view (the
// screen's waits for ESC). A device time-out then ends the program (CableNotConnected); after
// any other failure the caller goes on.
void Trap(Session& t, const RunError& error);
std::string TrapText(const RunError& error);

}  // namespace vtr::engterm
