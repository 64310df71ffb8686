/*
 * Carries out a scenario: the program runs on virtual devices and a private directory, and what it
 * leaves behind is read back afterwards. A test first writes its files and site settings, then Run
 * queues the keys, builds a new program, opens the register and lets the program go until it ends
 * or the keys run out. During the run the recorder collects the text of presented screens, which
 * Seen searches later. The file helpers work in the rig's temporary directory, which is deleted
 * with the rig.
 */
#include "tests/scenario/harness.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "program/config-record.h"

namespace vtr::test {

TempDir::TempDir() {
    // A new directory of a random name as short as mkdtemp's ("vtr-" and six letters or
    // digits), so that messages naming files in it fit their row; create_directory says
    // whether it made it, so two tests never share one.
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937 random(seed());
    // Both bounds are inclusive: the array holds 36 characters and a terminating NUL, so the
    // highest index drawn is 37 - 2 = 35, the "9".
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    for (;;) {
        std::string name = "vtr-";
        for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
        // False means the name is taken, and the loop draws another; other failures throw and so
        // end it.
        if (std::filesystem::create_directory(base / name)) {
            path_ = (base / name).string();
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor; leftovers
    // are then tolerated.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so tests can compare the list only once it is
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

void Rig::Recorder::Shown(const platform::TextScreen& s) {
    std::array<std::string, platform::kRows> rows;
    for (int r = 1; r <= platform::kRows; ++r) rows[r - 1] = s.Text(r);
    // A screen with the same text as the one before adds no frame, even if its colours differ. Row
    // 23 is element 22 of a frame.
    if (frames.empty() || frames.back() != rows) frames.push_back(std::move(rows));
}

bool Rig::Seen(int row, int col, const std::string& text) const {
    for (const auto& f : recorder.frames)
        if (f[row - 1].compare(col - 1, text.size(), text) == 0) return true;
    // The current screen may hold text written since the last presentation, so it is checked as
    // well.
    return screen.Text(row, col, static_cast<int>(text.size())) == text;
}

void Rig::WriteFile(const std::string& name, const std::string& contents) {
    // Binary mode keeps CR LF pairs as given; the temporary stream closes at the end of the
    // statement, so the file can be read at once.
    std::ofstream(dir.Path() + "/" + name, std::ios::binary) << contents;
}

// A missing file reads as "", just like an empty one; HasFile tells them apart.
std::string Rig::ReadFile(const std::string& name) const {
    std::ifstream in(dir.Path() + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Rig::HasFile(const std::string& name) const {
    return std::filesystem::exists(dir.Path() + "/" + name);
}

void Rig::WriteConfig(const std::string& password, int port,
                      const std::array<int16_t, 14>& values) {
    frame::ConfigRecord r;
    std::string scrambled = frame::ScramblePassword(password, site.passwordScramble);
    // At most six bytes fit; a shorter password leaves the remaining bytes as the record
    // initialises them.
    for (size_t i = 0; i < 6 && i < scrambled.size(); ++i)
        r.password[i] = static_cast<uint8_t>(scrambled[i]);
    r.values = values;
    r.port = static_cast<int16_t>(port);
    WriteFile("config.vtr", frame::EncodeConfigRecord(r));
}

frame::Recorder* Rig::OpenRegistry() {
    // The previous register is destroyed before its successor opens, so the two never hold the
    // same file together.
    registry.reset();
    registry = openRegistry ? openRegistry() : reg::OpenSiteRegister(site.registerAt, files);
    return registry.get();
}

std::string Rig::CloseRegistry() {
    return registry ? registry->Close() : "";
}

std::vector<reg::Record> Rig::RegisterRecords() const {
    auto store = reg::OpenSiteStore(site.registerAt, files);
    // Newest first, up to 1,048,576 records; the reversed copy below puts the oldest first.
    std::vector<reg::Record> records = store->Newest(1 << 20);
    return {records.rbegin(), records.rend()};
}

RunEnd Scenario::Run(const std::string& script) {
    keys.Type(script);
    kit = std::make_unique<frame::Kit>(platform);
    program = std::make_unique<frame::Program>(*kit, profile, site);
    program->records.recorder = OpenRegistry();
    try {
        return frame::RunProgram(*program, farewell) == frame::RunEnd::kExit ? RunEnd::kExit
                                                                             : RunEnd::kNoConfig;
    } catch (const platform::ScriptEnded&) {
        return RunEnd::kScriptEnded;
    }
}

std::string OverrideFile(const frame::Profile& profile, const std::map<int, std::string>& messages,
                         const std::string& lastMonth) {
    static const std::vector<frame::MessageText> none;
    frame::MessageTable builtIn(*profile.messages,
                                profile.messageChanges ? *profile.messageChanges : none,
                                profile.lastMessage);
    std::string text = "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov," + lastMonth + "\r\n";
    // The map is ordered, so its last key is the highest number. With only message 5 given, 2 to 4
    // are written from the built-in texts and then 5; an empty map gives 1, and just the month
    // line is written.
    int last = messages.empty() ? 1 : messages.rbegin()->first;
    for (int n = 2; n <= last; ++n) {
        auto it = messages.find(n);
        text += "\"" + (it == messages.end() ? builtIn[n] : it->second) + "\"\r\n";
    }
    return text;
}

std::string Rig::Dump() const {
    std::string out;
    for (int r = 1; r <= platform::kRows; ++r) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%2d|", r);
        out += buf + screen.Text(r) + "|\n";
    }
    return out;
}

}  // namespace vtr::test
