// Start-up: the splash and the port number.
#include "engterm/eng-download.h"
#include "engterm/eng-screens.h"
#include "program/config-record.h"

namespace vtr::engterm {

namespace {

const char* const kPortNames[] = {"COM1:", "COM2:", "COM3:", "COM4:"};
const char kOwnerLine1[] = "This program is the property of Vantora U.K. Ltd.";
const char kOwnerLine2[] = "It is supplied for use by authorised workshops.";

}  // namespace

// Only the port number (bytes 34-35 of record 1) is read. Without the file, with a short file
// or with a number outside 1-4, the port is 1.
int ReadPortNumber(Session& t) {
    platform::Files& files = t.Platform().files;
    try {
        if (!files.Exists("config.vtr")) return 1;
        auto record = frame::DecodeConfigRecord(files.Read("config.vtr"));
        if (!record || record->port < 1 || record->port > 4) return 1;
        return record->port;
    } catch (const RunError& e) {
        Trap(t, e);
        return 1;
    }
}

std::string PortOptions(int port) {
    return std::string(kPortNames[port - 1]) + kPortSettings;
}

void StartUp(Session& t) {
    frame::Kit& kit = t.kit;
    kit.Colour(7, 0);
    kit.ClearScreen();
    kit.DrawBox(7, 6, 62, 8, 1, 0, 1);
    kit.PrintAt(8, 10, 7, kOwnerLine1);
    kit.PrintAt(10, 14, 7, kOwnerLine2);
    kit.PrintAt(12, 10, 14,
                std::string("    ***  VANTORA ENGINEERING TERMINAL Ver ") + kVersion + "  ***");
    t.port = ReadPortNumber(t);
    const std::string name = kPortNames[t.port - 1];
    kit.PrintAt(16, 25, 14, "Port Number is " + name);
    kit.Foreground(7);
    kit.Pause(2);
    t.portOptions = PortOptions(t.port);
    frame::TellRegisterProblem(t.records, t.Platform().clock);
}

}  // namespace vtr::engterm
