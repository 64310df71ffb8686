// Start-up of portprog and mobprog, from the first clear screen to the first main screen.
#include "program/link-port.h"
#include "program/program.h"
#include "screen/colours.h"
#include "screen/message-ids.h"

namespace vtr::frame {

namespace {

// Indexed by the port number itself, so entry 0 is an empty name and COM1: is entry 1.
const char* const kPortNames[] = {"", "COM1:", "COM2:", "COM3:", "COM4:"};
const char kFirmName[] = "ORWEN";

// Fills the kit with the built-in month names and messages first, because the override file is
// applied on top of both.
void LoadMessages(Program& prog) {
    Kit& kit = prog.kit;
    const Profile& pf = prog.profile;
    kit.months = BuiltInMonthNames();
    static const std::vector<MessageText> none;
    kit.messages =
        MessageTable(*pf.messages, pf.messageChanges ? *pf.messageChanges : none, pf.lastMessage);
    // An override file that cannot be read is treated as absent: the built-in texts stay.
    try {
        if (kit.Platform().files.Exists(pf.overrideFile))
            ApplyOverride(kit.Platform().files.Read(pf.overrideFile), kit.months, kit.messages);
    } catch (const RunError&) {
    }
    // Read after the override, so a replaced text changes the key letter too. Only its first
    // character counts, and an empty text falls back to Y.
    kit.yes = kit.Msg(msg::kYesLetter).empty() ? 'Y' : kit.Msg(msg::kYesLetter)[0];
    kit.no = kit.Msg(msg::kNoLetter).empty() ? 'N' : kit.Msg(msg::kNoLetter)[0];
}

void LoadColours(Kit& kit) {
    // Each entry starts as its own number, so without a colour file every colour stands for
    // itself.
    for (int i = 0; i < 32; ++i) kit.colours[i] = i;
    try {
        if (kit.Platform().files.Exists("vantora.col"))
            ApplyColourFile(kit.Platform().files.Read("vantora.col"), kit.colours);
    } catch (const RunError&) {
    }
}

void TitleScreen(Program& prog) {
    Kit& kit = prog.kit;
    const TitleLayout& t = prog.profile.title;
    kit.DrawBox(t.boxCol, t.boxRow, 62, 10, 1, 0, 1);
    kit.PrintAt(t.line46Row, t.line46Col, 7, kit.Msg(msg::kTitleLicence));
    kit.PrintAt(t.line47Row, t.line47Col, 7, kit.Msg(msg::kTitleCopying));
    kit.PrintAt(t.line48Row, t.line48Col, 14, kit.Msg(msg::kTitleVersion) + prog.profile.version);
    // The bound is the length of kFirmName; its letters go one by one into columns 24 to 28.
    for (int i = 0; i < 5; ++i) kit.PrintAt(t.firmRow, 24 + i, 14, std::string(1, kFirmName[i]));
    kit.Foreground(7);
    if (t.pauseAfter > 0) kit.Pause(t.pauseAfter);
}

// The port the operations open: its option texts.
void SelectPort(Program& prog, int port) {
    // Keeps the index inside the table: 0, 5 or a negative number selects COM1:.
    if (port < 1 || port > 4) port = 1;
    prog.comOptions = std::string(kPortNames[port]) + prog.profile.serialOptions;
    if (prog.profile.serialOptionsExit)
        prog.comOptionsNoDtr = kPortNames[port] + *prog.profile.serialOptionsExit;
}

}  // namespace

Program::Program(Kit& kit, const Profile& profile, SiteSettings settings)
    : kit(kit), profile(profile), site(std::move(settings)) {
    records.program = profile.name;
    records.version = profile.version;
    // Taken from the member, since the constructor has already moved the parameter's contents
    // away.
    records.bench = site.bench;
    records.devices = site.com;
    // Holds a reference to the caller's Kit, which must therefore outlive this callback.
    records.showMistake = [&kit](const std::string& text) { kit.ShowMistake(text); };
}

bool StartUp(Program& prog) {
    Kit& kit = prog.kit;
    kit.Colour(7, 0);
    kit.ClearScreen();
    LoadMessages(prog);
    LoadColours(kit);
    kit.Colour(7, 0);
    TitleScreen(prog);

    auto& files = kit.Platform().files;
    std::optional<ConfigRecord> record;
    bool present = files.Exists("config.vtr");
    if (present) record = DecodeConfigRecord(files.Read("config.vtr"));
    if (!record) {
        // Missing, or too short to hold the record: the program cannot run without it.
        kit.ShowMistake(present ? "CONFIG VTR is damaged - run VTRPASS again "
                                : kit.Msg(msg::kConfigMissing));
        return false;
    }
    prog.config = *record;

    int port = prog.config.port;
    // Guards the table lookup. A number outside 0 to 4 is shown without a name, and SelectPort
    // then goes on with COM1:.
    bool known = port >= 0 && port <= 4;
    kit.PrintAt(16, 25, 14, kit.Msg(msg::kPortNumber) + (known ? kPortNames[port] : ""));
    kit.Pause(2);
    // Must come before PulsePort, which is given the option text built here.
    SelectPort(prog, port);

    if (prog.profile.serialOptionsExit) {
        // Raises DTR for the programming cable, kept raised until the exit option.
        try {
            PulsePort(prog, prog.comOptions);
        } catch (const RunError& e) {
            HandleRunError(prog, e);
        }
    }
    TellRegisterProblem(prog.records, prog.Platform().clock);
    kit.StartClock();
    return true;
}

// Returns an empty string on success, otherwise the reason. A RunError from PulsePort is not
// caught here and reaches the caller, unlike one from reading the record.
std::string StartUpQuietly(Program& prog, std::optional<int> port) {
    LoadMessages(prog);
    auto& files = prog.kit.Platform().files;
    std::optional<ConfigRecord> record;
    try {
        if (!files.Exists("config.vtr"))
            return "config.vtr: not in this directory (vtrconfig writes one)";
        record = DecodeConfigRecord(files.Read("config.vtr"));
    } catch (const RunError& e) {
        return "config.vtr: " + e.detail();
    }
    if (!record) return "config.vtr: shorter than 36 bytes (vtrconfig writes it anew)";
    prog.config = *record;
    // A port passed in wins over the stored one, and prog.config keeps its own value.
    SelectPort(prog, port.value_or(prog.config.port));
    // Raises DTR for the programming cable, as the screens do at start-up.
    if (prog.profile.serialOptionsExit) PulsePort(prog, prog.comOptions);
    return "";
}

// The typed text is scrambled and compared with the stored bytes, so the stored password is never
// turned back into plain text.
bool CheckPassword(Program& prog) {
    Kit& kit = prog.kit;
    kit.Foreground(3);
    std::string typed = kit.EditLine(kit.Msg(msg::kEnterPassword), 6, kModePassword);
    if (typed.size() != 6) return false;
    std::string scrambled = ScramblePassword(typed, prog.site.passwordScramble);
    // The cast makes both sides unsigned: where char is signed, byte 0xE1 would otherwise be -31
    // and never equal 225.
    return std::equal(scrambled.begin(), scrambled.end(), prog.config.password.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

}  // namespace vtr::frame
