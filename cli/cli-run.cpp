#include "cli/cli-run.h"

#include <iostream>
#include <memory>

#include "cli/machine-serial.h"
#include "cli/mode-error.h"
#include "cli/run-error-line.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/plain-console.h"
#include "platform/system-clock.h"
#include "platform/text-screen.h"
#include "register/report.h"
#include "register/spool.h"

namespace vtr::cli {

const OptionRule kPortOption{"--port", true, ArgKind::kComPort};

// The result points into `modes`, so that vector must outlive it; null means no entry has exactly
// this name.
const ModeEntry* FindMode(const std::vector<ModeEntry>& modes, const std::string& option) {
    for (const ModeEntry& m : modes)
        if (m.name == option) return &m;
    return nullptr;
}

std::string AnswerUsage(const std::vector<ModeEntry>& modes) {
    std::string text;
    for (const ModeEntry& m : modes)
        if (m.answer) text += m.usage;
    return text;
}

std::string ModesUsage(const std::vector<ModeEntry>& modes) {
    std::string text;
    for (const ModeEntry& m : modes)
        if (!m.answer) text += m.usage;
    return text;
}

namespace {

// A programmer's mode: the program started as the screens start it, without drawing.
int RunProgrammer(CliContext& c, const frame::Profile& profile, const ModeEntry& mode) {
    frame::Program program(c.kit, profile, c.site);
    program.records.recorder = c.registry;
    program.records.showMistake = [&c](const std::string& text) {
        c.err << c.program << ": " << text << "\n";
    };
    std::string why;
    try {
        why = frame::StartUpQuietly(program, c.port);
    } catch (const RunError& e) {  // the port cannot be opened: nothing was sent
        why = RunErrorLine(PortText(program), frame::RunErrorText(program, e), e);
    }
    if (!why.empty()) {
        c.err << c.program << ": " << why << "\n";
        return kExitUsage;
    }
    try {
        return mode.programmer(c, program);
    } catch (const RunError& e) {
        // As the screens' general error handler: the text it shows, and the record with it.
        const std::string text = frame::RunErrorText(program, e);
        c.err << c.program << ": " << RunErrorLine(PortText(program), text, e) << "\n";
        frame::FinishInterrupted(program.records, e, text);
        return kExitFailed;
    }
}

// The files records wait in now (the spool and the files a replay moved aside), as the note
// at start-up names them; the spool, where the next ones go, when none waits yet.
std::string WaitingFiles(const platform::Files& files) {
    std::vector<std::string> names;
    try {
        names = reg::SpoolFiles(files);
    } catch (const RunError&) {
    }
    if (names.empty()) return reg::kSpoolFile;
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + reg::Printable(name);
    return out;
}

}  // namespace

int StatusWithUnrecorded(int status, bool unrecorded) {
    return unrecorded && (status == kExitOk || status == kExitFailed) ? kExitUnrecorded : status;
}

int CloseRegister(reg::SiteRegister* registry, int status, std::ostream& err) {
    if (!registry) return status;
    const std::string left = registry->Close();
    err << left << std::flush;
    return StatusWithUnrecorded(status, !left.empty());
}

std::optional<CliArgs> ParseModeArgs(const ModeEntry& mode, const std::vector<std::string>& args,
                                     std::optional<int>& port, std::string& why) {
    std::vector<OptionRule> options = mode.options;
    options.push_back(kPortOption);
    std::optional<CliArgs> parsed = ParseCliArgs(args, mode.values, options, why);
    if (!parsed) return std::nullopt;
    if (auto text = parsed->Value("--port"); text && !(port = ParseComPort(*text))) {
        why = "--port takes COM1, COM2, COM3 or COM4, not '" + *text + "'";
        return std::nullopt;
    }
    return parsed;
}

int RunModeOn(CliContext& c, const frame::Profile* profile, const ModeEntry& mode) {
    try {
        return profile ? RunProgrammer(c, *profile, mode) : mode.engterm(c);
    } catch (const ModeError& e) {
        c.err << c.program << ": " << e.text << "\n";
        return kExitUsage;
    } catch (const Terminated& t) {
        return 128 + t.signal();
    } catch (const RunError& e) {
        c.err << c.program << ": " << e.what() << "\n";
        return kExitFailed;
    }
}

int RunMode(const std::string& program, const frame::Profile* profile, const ModeEntry& mode,
            const std::vector<std::string>& args, const frame::SiteSettings& site,
            std::ostream& out, std::ostream& err, std::istream& in) {
    std::string why;
    std::optional<int> port;
    std::optional<CliArgs> parsed = ParseModeArgs(mode, args, port, why);
    if (!parsed) {
        err << program << ": " << why << "\n";
        return kExitUsage;
    }

    platform::TextScreen screen;  // drawn into, never shown
    platform::SystemClock system;
    platform::StoppableClock clock(system);
    platform::NoKeys keys(clock);
    platform::Files files(".");
    std::optional<MachineSerial> serial = OpenMachineSerial(program, site, clock, err);
    if (!serial) return kExitUsage;
    platform::Platform machine{screen, keys, clock, files, *serial->opener, nullptr};
    frame::Kit kit(machine);
    std::unique_ptr<reg::SiteRegister> registry =
        reg::OpenSiteRegister(site.registerAt, files, program);
    if (registry && !registry->ProblemInFull().empty())
        err << program << ": register not ready - " << registry->ProblemInFull()
            << " (records wait in " << WaitingFiles(files) << ")\n";
    else if (registry && !registry->Inner().Advice().empty())
        err << program << ": register: " << registry->Inner().Advice() << "\n";
    if (registry)
        if (const std::string clockOff = registry->ClockProblem(clock.UtcMillis());
            !clockOff.empty())
            err << program << ": " << clockOff << "\n";

    int status = kExitOk;
    {
        platform::StopSignalsCaught signals;
        CliContext c{program, *parsed, out, err, in, site, machine, kit, registry.get(), port};
        status = RunModeOn(c, profile, mode);
    }
    // What neither the register nor its spool took, so that nothing is lost without a word.
    return CloseRegister(registry.get(), status, err);
}

}  // namespace vtr::cli
