#pragma once
// One programmer (portprog or mobprog) as the frame runs it: its profile (what differs between
// the two programs), the settings it loaded at start-up and the operation that is running.
// RunProgram does the start-up, then lives in the loop of main screen and operation; the
// general error handler turns a run-time error into its message and the main screen again.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/errors.h"
#include "program/config-record.h"
#include "program/site-settings.h"
#include "program/variant.h"
#include "record/recorder.h"
#include "screen/kit.h"
#include "screen/message-ids.h"
#include "screen/messages.h"

namespace vtr::frame {

struct Program;

// One option of the main menu: its letter is the character at `position` of message `message`.
struct MenuOption {
    int message;
    size_t position;
    int place;  // tells where a run-time error arose (shown after "/" in message 175)
    std::function<void(Program&)> run;  // empty: the exit option
};

struct TitleLayout {
    int boxCol, boxRow;
    int line46Row, line46Col;
    int line47Row, line47Col;
    int line48Row, line48Col;
    int firmRow;        // the firm name is redrawn at this row, columns 24-28
    double pauseAfter;  // seconds
};

struct Profile {
    std::string name;                              // "portprog"
    Variant variant = Variant::kPortable;          // picks each operation's entry
    std::string version;                           // "0.0G"
    std::string serialOptions;                     // "9600,n,8,1,rs,cs,ds,dt"
    std::optional<std::string> serialOptionsExit;  // portprog: the same without "dt"
    const std::vector<MessageText>* messages;
    const std::vector<MessageText>* messageChanges;  // over `messages` (mobprog)
    int lastMessage;
    std::string overrideFile;  // "pstring2.txt"
    TitleLayout title;
    // Message texts of the general error handler: the cable time-out text and the reply text.
    int cableMessage = msg::kCableNotConnected;
    // The frame checksum starting value of this kind of radio, from the site settings.
    std::function<int(const SiteSettings&)> checksumStart;
    // The options in the order the answer is compared with them.
    std::vector<MenuOption> options;
    // Runs at the start of each main screen (clears the per-visit marks of operations).
    std::function<void(Program&)> onMainScreen;
};

struct Program {
    Program(Kit& kit, const Profile& profile, SiteSettings site);

    Kit& kit;
    const Profile& profile;
    SiteSettings site;
    ConfigRecord config;
    std::string comOptions;
    std::string comOptionsNoDtr;
    int place = 0;  // of the running operation, for the general error text
    // What the operations record in the register (the recorder is set by whoever runs the
    // program; none: nothing is recorded).
    RecordBook records;

    platform::Platform& Platform() { return kit.Platform(); }

    // State an operation keeps between its runs within one program run (one per type).
    template <class T>
    T& State() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot.has_value()) slot = std::make_shared<T>();
        return *std::any_cast<std::shared_ptr<T>&>(slot);
    }

  private:
    // Hashed, not ordered: on Windows, type_index's order mixes two comparisons (types of an
    // anonymous namespace by address, the others by name) and is no strict order there.
    std::unordered_map<std::type_index, std::any> states_;
};

// How a run ended (a stop signal unwinds it with Terminated instead).
enum class RunEnd { kExit, kNoConfig };

// Start-up and main loop. The text to print on the plain terminal after the screen is given
// back ("End of Program") is left in `farewell`.
RunEnd RunProgram(Program& program, std::string& farewell);

// Start-up steps up to the first main screen (tests call them through RunProgram).
bool StartUp(Program& program);
// The start-up of the command-line modes: the messages, config.vtr and the port (`port`, 1-4,
// over the one config.vtr selects), with nothing drawn. Why it cannot go on ("config.vtr: ..."),
// empty when it can; a port that cannot be opened throws its RunError.
std::string StartUpQuietly(Program& program, std::optional<int> port);
// Draws the main screen and reads options until X; returns at X.
void MainMenu(Program& program, std::string& farewell);
// The operator password gate: true when the typed password matches config.vtr.
bool CheckPassword(Program& program);
// The general error handler: shows the text for the error in the mistake box.
void HandleRunError(Program& program, const RunError& error);
// That text: the cable message, the framing error, or the error number and the place.
std::string RunErrorText(const Program& program, const RunError& error);

}  // namespace vtr::frame
