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
        option.run = [run = option.run](frame::Program& program) {
            try {
                run(program);
            } catch (const RunError&) {
                throw;
            } catch (const ScriptEnded&) {
                throw;
            } catch (const std::exception& e) {
                Finding(std::string("an option threw ") + e.what());
            }
        };
    }
    return p;
}

}  // namespace

std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

const std::array<const frame::Profile*, 2>& Programmers() {
    static const frame::Profile portprog = Strict(apps::PortprogProfile());
    static const frame::Profile mobprog = Strict(apps::MobprogProfile());
    static const std::array<const frame::Profile*, 2> both = {&portprog, &mobprog};
    return both;
}

frame::RunEnd Run(test::Scenario& scenario, const std::string& keys) {
    // No screen recorder: the targets read only the final screen, and a copy of every screen
    // shown would cost most of the time of a run.
    scenario.screen.SetDisplay(nullptr);
    try {
        return scenario.Run(keys);
    } catch (const std::exception& e) {
        Finding(std::string("the program threw ") + e.what());
    }
}

void Require(bool condition, const std::string& what) {
    if (!condition) Finding(what);
}

}  // namespace vtr::fuzz
