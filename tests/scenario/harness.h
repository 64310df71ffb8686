#pragma once
// Runs a program whole on the virtual screen: scripted keys, the virtual clock, the in-memory
// serial pair (with an optional far end) and a temporary directory. Tests then read cells,
// colours, the wire and the files.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/virtual.h"
#include "program/program.h"
#include "register/site-register.h"

namespace vtr::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    // The names of everything in it (hidden files too), in ascending order.
    std::vector<std::string> Names() const;

  private:
    std::string path_;
};

// The machine a whole program runs on in a test: the virtual screen (every presented screen
// is recorded), scripted keys, the virtual clock, the in-memory serial pair and a temporary
// working directory, with the helpers that read them back.
class Rig {
  public:
    // The register is off unless a test sets site.registerAt.
    Rig() {
        screen.SetDisplay(&recorder);
        site.registerAt = {frame::RegisterSetting::Kind::kOff, ""};
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Files of the working directory.
    void WriteFile(const std::string& name, const std::string& contents);
    std::string ReadFile(const std::string& name) const;
    bool HasFile(const std::string& name) const;
    // A config.vtr with the password stored scrambled (site.cfg's scramble table).
    void WriteConfig(const std::string& password = "DEMO12", int port = 1,
                     const std::array<int16_t, 14>& values = {});

    // The screen.
    std::string Row(int row) const { return screen.Text(row); }
    std::string Text(int row, int col, int length) const { return screen.Text(row, col, length); }
    int Fg(int row, int col) const { return screen.At(row, col).attr & 15; }
    int Bg(int row, int col) const { return (screen.At(row, col).attr >> 4) & 7; }
    bool Blink(int row, int col) const { return screen.At(row, col).attr & 0x80; }
    // The whole screen, one line per row, for failure messages.
    std::string Dump() const;
    // True when the text stood at the place on any screen presented during the run (the
    // program presents the screen whenever it waits), so passing screens can be checked too.
    bool Seen(int row, int col, const std::string& text) const;

    platform::VirtualClock clock;
    platform::ScriptedKeyboard keys{clock};
    platform::TextScreen screen;
    // The window of the screen (it can be shrunk for a while); it records every screen shown.
    class Recorder : public platform::VirtualDisplay {
      public:
        using VirtualDisplay::VirtualDisplay;
        std::vector<std::array<std::string, platform::kRows>> frames;

      protected:
        void Shown(const platform::TextScreen& s) override;
    } recorder{clock};
    TempDir dir;
    platform::Files files{dir.Path()};
    platform::MemorySerial serial{clock};
    platform::Platform platform{screen, keys, clock, files, serial};
    frame::SiteSettings site;
    std::string farewell;

    // The register as the site settings name it, opened afresh by each run as a program's
    // start does (none when off); what the last one handed back unwritten at its close.
    frame::Recorder* OpenRegistry();
    std::string CloseRegistry();
    std::unique_ptr<reg::SiteRegister> registry;
    // Opens the register in place of the site settings' own, when set (a register of the
    // test's that watches or steps into what the program asks of it).
    std::function<std::unique_ptr<reg::SiteRegister>()> openRegistry;
    // The records of the SQLite register named by the site settings, oldest first.
    std::vector<reg::Record> RegisterRecords() const;
};

// The text of an override file (pstring2.txt / mstring1.txt) for the profile: the twelve month
// names, then messages 2, 3, ... up to the highest given, the built-in texts but for the given
// ones.
std::string OverrideFile(const frame::Profile& profile, const std::map<int, std::string>& messages,
                         const std::string& lastMonth = "Dec");

// How a scenario's run ended: as the program ends it, or with the key script used up (which
// the program takes for a stop signal).
enum class RunEnd { kExit, kNoConfig, kScriptEnded };

// portprog or mobprog run whole on the rig.
class Scenario : public Rig {
  public:
    explicit Scenario(const frame::Profile& profile) : profile(profile) {}

    // Plays the keys (see ScriptedKeyboard::Type) through a whole program run, from start-up
    // until the script is used up or the program ends. Each Run starts the program afresh.
    RunEnd Run(const std::string& keys);

    const frame::Profile& profile;
    // The program of the last run, kept for inspection (null before the first).
    std::unique_ptr<frame::Kit> kit;
    std::unique_ptr<frame::Program> program;
};

}  // namespace vtr::test
