// `portprog --read` and `mobprog --read` run whole on the rig against the simulated radio: the
// lines and the JSON object hold what the read screen shows for the same radio, the register
// gets the record the screen's R writes, and a radio that does not answer ends with status 1
// and the port and device named.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tests/scenario/cli-harness.h"
#include "tests/scenario/radio_fixture.h"

namespace vtr::test {
namespace {

using nlohmann::json;

// Offsets of the personality block (image byte k is block byte k - 2).
constexpr size_t kAux = 3, kDirectory = 13, kNumbers = 85, kCategory = 121, kFlags = 123;

// Strips spaces only. An all-blank text is returned as empty before the length is worked out,
// since there is no last character to count from.
std::string Trim(const std::string& text) {
    size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(' ') + 1 - from);
}

// A value of the read screen: its label in the listing, its place, and its key in the JSON
// object (a list's key with the entry's number).
struct Field {
    std::string label;
    int row, col, length;
    std::string key;
    int entry = 0;  // from 1 in a list; 0 alone
};

// The read screen's values in the order the mode lists them.
std::vector<Field> ScreenFields(bool mobile) {
    // The order counts: the test joins these fields into one listing and compares it whole with
    // the mode's output.
    std::vector<Field> f = {
        {"Software Ver", 4, 16, 4, "software_version"},
        {"Cntrl Category", 4, 42, 1, "category"},
        {"Serial Number", 4, 66, 6, "serial"},
        {"Indiv Pfix", 6, 18, 3, "prefix"},
        {"Indiv Ident", 6, 41, 4, "ident"},
        {"Aux Ident", 6, 62, 4, "aux_ident"},
    };
    if (mobile) {
        f.push_back({"Network", 11, 3, 8, "network"});
    } else {
        f.push_back({"Standard", 9, 5, 8, "standard"});
        f.push_back({"Channels", 11, 5, 8, "channels"});
        f.push_back({"Network", 13, 5, 8, "network"});
    }
    // The four groups stand side by side, 15 columns apart, from column 27 to column 72.
    for (int n = 1; n <= 4; ++n)
        f.push_back({"GROUPS " + std::to_string(n), 9, 12 + 15 * n, 4, "groups", n});
    // Four directory entries to a row: entry 6 is at row 13, column 39, and entry 20 at row 16,
    // column 69.
    for (int n = 1; n <= 20; ++n)
        f.push_back({"DIRECTORY IDENTS " + std::to_string(n), 12 + (n - 1) / 4,
                     24 + 15 * ((n - 1) % 4), 8, "directory", n});
    f.push_back({"IBI", 18, 31, 4, "ibi"});
    f.push_back({"GBI", 18, 50, 4, "gbi"});
    // The telephone numbers stand two by two: odd ones at column 28, even ones at column 61, with
    // 3 and 4 one row below 1 and 2.
    for (int n = 1; n <= 4; ++n)
        f.push_back(
            {"Tel " + std::to_string(n), 20 + (n - 1) / 2, n % 2 ? 28 : 61, 19, "telephones", n});
    if (mobile) f.push_back({"Baud Rte", 14, 13, 4, "data_speed"});
    const char* flags[] = {"data", "auto_ackb", "hp_rqs", "ackb", "foacsu", "rqq", "sdm2"};
    const char* labels[] = {"Data", "Aut ACKB", "H P RQS", "ACKB", "FOACSU", "RQQ", "SDM2"};
    // The two arrays are paired by index, and the index also gives the row, 15 to 21. The dotted
    // key tells Expected and Actual to look inside the nested flags object.
    for (int i = 0; i < 7; ++i)
        f.push_back({labels[i], 15 + i, 13, 1, std::string("flags.") + flags[i]});
    return f;
}

// A blank field becomes null rather than 0. Leading zeros are lost, so 0020 becomes 20, and text
// that does not start with a number makes stoi throw.
json Number(const std::string& shown) {
    return shown.empty() ? json() : json(std::stoi(shown));
}

// What the JSON object holds for a value the screen shows as `shown` (trimmed).
json Expected(const Field& f, const std::string& shown) {
    // An entry such as 100/1001 gives prefix 100 and ident 1001. A status entry starts with ST
    // instead of a prefix, so its prefix is null while the ident is still read after the slash.
    if (f.key == "directory") {
        bool status = shown.substr(0, 2) == "ST";
        return {{"prefix", status ? json() : Number(shown.substr(0, shown.find('/')))},
                {"status", status},
                {"ident", Number(shown.substr(shown.find('/') + 1))}};
    }
    // Four characters of kind, a slash, then up to 14 of number, as in PSTN/01234567. Dots stand
    // for an unused place: four of them make the kind null, fourteen make the number an empty
    // string. A shown text shorter than five characters would make substr throw.
    if (f.key == "telephones") {
        std::string kind = shown.substr(0, 4), number = Trim(shown.substr(5));
        if (number == std::string(14, '.')) number.clear();
        return {{"kind", kind == "...." ? json() : json(kind)}, {"number", number}};
    }
    if (f.key.rfind("flags.", 0) == 0) return shown == "Y";
    // These stay strings, so a serial number of 000042 keeps its zeros. Whatever is not caught up
    // to here, such as the idents, groups and data speed, is compared as a number.
    for (const char* text :
         {"software_version", "category", "serial", "standard", "channels", "network"})
        if (f.key == text) return shown.empty() ? json() : json(shown);
    return Number(shown);
}

json Actual(const json& object, const Field& f) {
    json at = object;
    std::string key = f.key;
    if (key.rfind("flags.", 0) == 0) {
        at = at.value("flags", json::object());
        key = key.substr(6);
    }
    // An absent key or a list that is too short yields a string instead of null, because null is a
    // valid expected value and would hide the gap.
    if (!at.contains(key)) return "missing";
    at = at[key];
    if (f.entry) return at.is_array() && at.size() >= size_t(f.entry) ? at[f.entry - 1] : "missing";
    return at;
}

// Runs the mode on the fixture's own rig and profile. Repeated calls on one fixture add to the
// same serial log.
ModeRun RunRead(RadioFixture& b, std::vector<std::string> args = {"--read"}) {
    return RunModeOnRig(b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(), args);
}

// Stores the high byte first: 160 is written as 00 A0 hex.
void Put16(radio::RadioState& s, size_t at, unsigned v) {
    s.block[at] = static_cast<uint8_t>(v >> 8);
    s.block[at + 1] = static_cast<uint8_t>(v);
}

// The setup is applied to two separate radios, one read by the screen and one by the mode, so it
// must give the same state each time.
struct RadioCase {
    std::string name;
    std::function<void(radio::RadioState&, bool mobile)> setup;
};

const std::vector<RadioCase>& RadioCases() {
    static const std::vector<RadioCase> cases = {
        {"as delivered", [](radio::RadioState&, bool) {}},
        {"edge values",
         [](radio::RadioState& st, bool mobile) {
             st.serial = mobile ? "000042" : "FFFFFF";  // a portable's serial number not set
             Put16(st, kAux, 160);
             st.block[kDirectory + 3] = 0x80;  // entry 2 a status entry
             // A number takes seven bytes, so number 2 begins seven bytes after kNumbers.
             for (size_t i = 0; i < 7; ++i) st.block[kNumbers + 7 + i] = 0xFF;  // number 2 unused
             st.block[kCategory] = 0x12;  // number 4 PSTN, category B
             st.block[kFlags] = 0x41;     // data at 1200, SDM2
         }},
        {"9600 data, flags all set", [](radio::RadioState& st, bool) { st.block[kFlags] = 0xFF; }},
    };
    return cases;
}

TEST(ReadMode, ListsAndJsonHoldWhatTheReadScreenShows) {
    for (bool mobile : {false, true}) {
        for (const RadioCase& c : RadioCases()) {
            SCOPED_TRACE(std::string(mobile ? "mobprog " : "portprog ") + c.name);
            // The screen's own run supplies the expected values, on a separate rig so that its
            // frames do not count towards those of the mode.
            RadioFixture screen(mobile);
            c.setup(screen.radio.State(), mobile);
            screen.s.Run("R");
            // Without this prompt the read did not finish, and the fields would be picked from
            // some other screen.
            ASSERT_EQ(screen.s.Text(23, 2, 21), "[R]eturn to main menu") << screen.s.Dump();

            RadioFixture b(mobile);
            c.setup(b.radio.State(), mobile);
            ModeRun text = RunRead(b);
            EXPECT_EQ(text.status, 0) << text.err;
            EXPECT_EQ(text.err, "");
            // The radio is read a second time on the same rig, which is why the frame count below
            // is double: twice R and A for portprog, twice A for mobprog.
            ModeRun asJson = RunRead(b, {"--read", "--json"});
            ASSERT_EQ(asJson.status, 0) << asJson.err;
            json object = json::parse(asJson.out);  // throws on anything but one JSON text

            std::string lines;
            for (const Field& f : ScreenFields(mobile)) {
                std::string shown = Trim(screen.s.Text(f.row, f.col, f.length));
                // An empty value leaves the label and its colon with no space after it.
                lines += f.label + ":" + (shown.empty() ? "" : " " + shown) + "\n";
                EXPECT_EQ(Actual(object, f), Expected(f, shown))
                    << f.label << " shown as '" << shown << "'";
            }
            EXPECT_EQ(text.out, lines);
            // The object holds those values and no others.
            size_t keys = object.size() - 1 + object.value("flags", json::object()).size();
            // The flags object itself is taken off and its seven members are added: 14 + 7 = 21
            // for portprog and 13 + 7 = 20 for mobprog, where data_speed is present but standard
            // and channels are not.
            EXPECT_EQ(keys, mobile ? 20u : 21u) << object.dump(1);
            EXPECT_EQ(object["groups"].size(), 4u);
            EXPECT_EQ(object["directory"].size(), 20u);
            EXPECT_EQ(object["telephones"].size(), 4u);
            // Nothing but the interrogation on the wire: R and A, or A.
            EXPECT_EQ(b.Frames().size(), mobile ? 2u : 4u);
            EXPECT_FALSE(b.s.serial.IsOpen());
        }
    }
}

TEST(ReadMode, LabelsFollowTheMessagesAsOnTheScreen) {
    RadioFixture b(true);
    // Message 97 holds two labels in one text, each ended by " -", and the listing must split
    // them. Of message 201 just the first letter appears, as the flag's value J.
    b.s.WriteFile("mstring1.txt", OverrideFile(b.s.profile, {{91, "Netz"},
                                                             {192, "Ph "},
                                                             {96, "RUFNUMMERN"},
                                                             {97, "IBI-Wert -   GBI-Wert -"},
                                                             {201, "Ja"}}));
    ModeRun run = RunRead(b);
    EXPECT_EQ(run.status, 0) << run.err;
    // The line breaks at both ends make each text match a whole line, and the one put before the
    // output lets the first line match too.
    for (const char* line :
         {"\nNetz: DEMO NET\n", "\nPh 1: PSTN/01234567\n", "\nRUFNUMMERN 1: 100/1001\n",
          "\nIBI-Wert: 0020\n", "\nGBI-Wert: 0200\n", "\nSDM2: J\n"})
        EXPECT_NE(("\n" + run.out).find(line), std::string::npos) << line << run.out;
}

TEST(ReadMode, RadioTextsNeverReachTheTerminalRaw) {
    // A text with an escape sequence, a bell and a line character of the DOS screen (C4 hex,
    // shown on the screen as a horizontal line).
    RadioFixture b(false);
    b.radio.State().texts[0] = "\x1b[2J\xC4\aOK";
    ModeRun text = RunRead(b);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find_first_of("\x1b\a"), std::string::npos);
    // The listing spells control characters out as visible codes and turns C4 hex into the line
    // character U+2500.
    EXPECT_NE(text.out.find("\nStandard: \\x1B[2J\u2500\\x07OK\n"), std::string::npos) << text.out;
    ModeRun asJson = RunRead(b, {"--read", "--json"});
    ASSERT_EQ(asJson.status, 0) << asJson.err;
    EXPECT_EQ(asJson.out.find_first_of("\x1b\a"), std::string::npos);
    // JSON escapes the control characters in its text, so none are output raw, yet parsing gives
    // them back unchanged.
    EXPECT_EQ(json::parse(asJson.out)["standard"], "\x1b[2J\u2500\aOK");
}

// What the register has of one read: the fields the screen's record fills.
struct Kept {
    std::string operation, result, shown, serial, version, backup, program, port, device;
    std::optional<int> prefix, ident;
    bool operator==(const Kept&) const = default;
};

Kept KeptOf(const reg::Record& r) {
    // The values are matched to the members of Kept by position. Nine of them are strings, so a
    // swapped pair would still compile; keep both orders the same.
    return {r.operation, r.result, r.shown,  r.serial, r.radioVersion, r.backup,
            r.program,   r.port,   r.device, r.prefix, r.ident};
}

TEST(ReadMode, RecordedAsTheScreensReadAndFailuresEndWithStatusOne) {
    struct Case {
        std::string name;
        bool mobile;
        std::function<void(RadioFixture&)> setup;
        int status;
        std::string said;  // on standard error after "COM1 (device): "
    };
    // The silent letters name the frame left unanswered: with R the exchange fails at once, with A
    // it fails after R was answered, and the star silences the radio altogether.
    for (const Case& c : std::initializer_list<Case>{
             {"read", false, [](RadioFixture&) {}, 0, ""},
             {"read", true, [](RadioFixture&) {}, 0, ""},
             {"radio silent", false, [](RadioFixture& b) { b.radio.faults.silent = "R"; }, 1,
              "Portable did not reply"},
             {"image silent", false, [](RadioFixture& b) { b.radio.faults.silent = "A"; }, 1,
              "Portable did not reply"},
             {"mobile silent", true, [](RadioFixture& b) { b.radio.faults.silent = "*"; }, 1,
              "Mobile did not reply"},
             {"unformatted", true, [](RadioFixture& b) { b.radio.State().unformatted = true; }, 1,
              "UNFORMATTED EEROM"},
             {"port fails in the reply", false, [](RadioFixture& b) { b.s.serial.FailRead(57); }, 1,
              "A Framing Error Occurred"},
             {"cable not connected", true, [](RadioFixture& b) { b.s.serial.SetDsr(false); }, 1,
              "Mobile Cable not Connected"},
             {"port cannot be opened", true,
              [](RadioFixture& b) { b.s.serial.FailOpen(kDeviceUnavailable); }, 1,
              "An error No 68/1"},
         }) {
        SCOPED_TRACE(std::string(c.mobile ? "mobprog " : "portprog ") + c.name);
        RadioFixture screen(c.mobile);
        screen.s.site.registerAt = {};
        c.setup(screen);
        // After a good read the second R leaves the read screen; after a failure Escape answers
        // the mistake message instead.
        screen.s.Run(c.status ? "R{ESC}" : "RR");
        std::vector<reg::Record> byScreen = screen.s.RegisterRecords();

        RadioFixture b(c.mobile);
        b.s.site.registerAt = {};
        c.setup(b);
        ModeRun run = RunRead(b);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::vector<reg::Record> byMode = b.s.RegisterRecords();
        // Both sides must hold exactly one record, failed reads included, before the first
        // elements are compared.
        ASSERT_EQ(byScreen.size(), 1u);
        ASSERT_EQ(byMode.size(), 1u) << run.err;
        EXPECT_EQ(KeptOf(byMode[0]), KeptOf(byScreen[0]));
        // A failed read prints nothing on standard output and a single line on standard error.
        // Only the head of that line is compared, so more text may follow the message.
        if (c.status) {
            EXPECT_EQ(run.out, "");
            std::string head = b.s.profile.name + ": COM1 (" + b.s.site.com[0] + "): " + c.said;
            EXPECT_EQ(run.err.substr(0, head.size()), head) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_FALSE(b.s.serial.IsOpen());
    }
}

TEST(ReadMode, UsageAndConfigurationEndWithStatusTwoBeforeTheRadio) {
    // A stray word, a repeated option, an unknown option and a port that is refused: each must end
    // before a byte is sent.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--read", "now"},
                                               {"--read", "--json", "--json"},
                                               {"--read", "--fast"},
                                               {"--read", "--port", "COM9"}}) {
        RadioFixture b(false);
        ModeRun run = RunRead(b, args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("portprog: "), std::string::npos);
        EXPECT_TRUE(b.s.serial.Sent().empty());
    }
    RadioFixture b(true);
    // The fixture's constructor has already written this file, so it has to be removed again here.
    b.s.files.Remove("config.vtr");
    ModeRun run = RunRead(b);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("config.vtr"), std::string::npos) << run.err;
    EXPECT_TRUE(b.s.serial.Sent().empty());
    // --port over config.vtr's: the read goes to COM2, and its record and message say so.
    RadioFixture two(false);
    two.s.site.registerAt = {};
    // Silence forces the error message, which is where the chosen port can be seen.
    two.radio.faults.silent = "*";
    ModeRun other = RunRead(two, {"--read", "--port", "com2"});
    EXPECT_EQ(other.status, 1);
    // The port typed in small letters is reported in capitals, and the device is the second in the
    // list, index 1.
    EXPECT_EQ(other.err, "portprog: COM2 (" + two.s.site.com[1] + "): Portable did not reply\n");
    ASSERT_EQ(two.s.RegisterRecords().size(), 1u);
    EXPECT_EQ(two.s.RegisterRecords()[0].port, "COM2");
}

}  // namespace
}  // namespace vtr::test
