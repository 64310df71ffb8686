/*
 * Plays key scripts through whole programs and turns a broken expectation into a message on
 * standard error and an abort. The programmers' profiles are wrapped so that a fault inside a menu
 * option is reported where it is thrown, before an outer handler can show it as an ordinary
 * mistake. For engterm the fault is instead recognised on the screen, by a display attached for
 * the length of the run.
 */
#include "fuzz/support/fuzz-run.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "apps/profiles.h"
#include "platform/errors.h"

namespace vtr::fuzz {

namespace {

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

frame::Profile Strict(const frame::Profile& base) {
    frame::Profile p = base;
    for (frame::MenuOption& option : p.options) {
        if (!option.run) continue;
        // The capture copies the old function before the assignment replaces it; reading it
        // through `option` would make the wrapper call itself.
        option.run = [run = option.run](frame::Program& program) {
            try {
                run(program);
            } catch (const RunError&) {
                // Run-time errors and the end of the key script pass through unchanged, ahead of
                // the general handler that would make them findings.
                throw;
            } catch (const platform::ScriptEnded&) {
                throw;
            } catch (const std::exception& e) {
                Finding(std::string("an option threw ") + e.what());
            }
        };
    }
    return p;
}

// Prints the last screen of each run to standard error when VTR_FUZZ_SCREEN is set: for the
// developer of a target, to see where its keys lead.
void ShowScreen(const test::Rig& rig) {
    if (std::getenv("VTR_FUZZ_SCREEN")) std::fprintf(stderr, "%s\n", rig.Dump().c_str());
}

class InternalFaultWatch : public platform::Display {
  public:
    double Present(const platform::TextScreen& screen) override {
        if (screen.Text(24).find("An error No  5/") != std::string::npos)
            Finding("engterm showed an internal fault: " + screen.Text(24));
        return 0;
    }
    void Beep() override {}
};

}  // namespace

std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::array<const frame::Profile*, 2>& Programmers() {
    // Built once, on the first call, and kept until exit, so the pointers stay good from one input
    // to the next.
    static const frame::Profile portprog = Strict(apps::PortprogProfile());
    static const frame::Profile mobprog = Strict(apps::MobprogProfile());
    static const std::array<const frame::Profile*, 2> both = {&portprog, &mobprog};
    return both;
}

test::RunEnd Run(test::Scenario& scenario, const std::string& keys) {
    // No screen recorder: the targets read only the final screen, and a copy of every screen
    // shown would cost most of the time of a run.
    scenario.screen.SetDisplay(nullptr);
    try {
        test::RunEnd end = scenario.Run(keys);
        ShowScreen(scenario);
        return end;
    } catch (const std::exception& e) {
        // Does not return, which is why no value follows the handler.
        Finding(std::string("the program threw ") + e.what());
    }
}

test::EngtermScenario::End RunEngterm(test::EngtermScenario& scenario, const std::string& keys,
                                      const std::string& tail) {
    InternalFaultWatch watch;
    scenario.screen.SetDisplay(&watch);
    try {
        test::EngtermScenario::End end = scenario.Run(keys, tail);
        // The watch dies with this function while the scenario lives on, so it is detached before
        // returning.
        scenario.screen.SetDisplay(nullptr);
        ShowScreen(scenario);
        return end;
    } catch (const std::exception& e) {
        Finding(std::string("engterm threw ") + e.what());
    }
}

// With a tab in `uncarried`, held "a\tb" matches back "a b", but held "a b" does not match back
// "a\tb": the held character decides.
bool KeptInPlace(const std::string& held, const std::string& back, std::string_view uncarried) {
    if (held.size() != back.size()) return false;
    for (size_t i = 0; i < held.size(); ++i)
        if (back[i] != held[i] && uncarried.find(held[i]) == std::string_view::npos) return false;
    return true;
}

void Require(bool condition, const std::string& what) {
    if (!condition) Finding(what);
}

void RunOnDataFile(test::Scenario& s, const std::string& name, const std::string& text,
                   const std::string& keys, bool readable,
                   const std::function<void(const std::string&)>& checkSaved) {
    s.WriteFile(name, text);
    Run(s, keys);
    const std::string after = s.ReadFile(name);
    // A readable file that the run left unchanged passes without a call to `checkSaved`.
    if (!readable)
        Require(after == text, name + ", which does not read, was changed");
    else if (after != text)
        checkSaved(after);
}

}  // namespace vtr::fuzz
