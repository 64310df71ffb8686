#include "apps/app-main.h"

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli-run.h"
#include "cli/machine-serial.h"
#include "cli/mode-error.h"
#include "cli/register-query.h"
#include "engterm/eng-run.h"
#include "engterm/eng-session.h"
#include "platform/plain-console.h"
#include "platform/serial-trace.h"
#include "platform/system-clock.h"
#include "platform/terminal.h"
#include "platform/text-screen.h"
#include "program/command-line.h"
#include "program/internal-faults.h"
#include "program/site-file.h"
#include "register/site-register.h"

namespace vtr::apps {

namespace {

// What differs between the programs on the command line and around the run.
struct Entry {
    std::string name;
    std::string version;
    std::string switches;           // shown in the usage line before the options
    std::string files;              // what the program reads and writes in the current directory
    std::string notes;              // more lines of the usage text
    bool takesTail;                 // other arguments go to the program as its command tail
    const frame::Profile* profile;  // the programmer's; none for engterm
    const std::vector<cli::ModeEntry>* modes;  // its command-line modes
    // Runs the program on the machine; true when it ended through its exit.
    std::function<bool(platform::Platform&, const frame::SiteSettings&, frame::Recorder*,
                       const std::string& tail, std::string& farewell)>
        run;
};

// The modes without the screens, with the exit statuses they end with.
std::string ModesUsage(const Entry& e) {
    const std::string modes = cli::ModesUsage(*e.modes);
    if (modes.empty()) return "";
    return "Without the screens (standard output: data and results; standard error: progress and\n"
           "errors; --port COMn over the port config.vtr selects):\n" +
           modes +
           "Exit status: 0 all went through, 1 a radio or unit failed, 2 a usage, configuration\n"
           "or file error, 3 a record kept nowhere (neither the register nor register.spool\n"
           "took it: its JSON line is on standard error), 130 stopped by Ctrl-C, 143 by SIGTERM,\n"
           "129 by SIGHUP; 2 and a signal's status go over 3, 3 over 0 and 1. A closed standard\n"
           "output ends a batch between radios (the summary then goes to standard error).\n";
}

frame::CommandInfo Info(const Entry& e) {
    return {e.name, e.version,
            "Usage: " + e.name + " [" + e.switches + "--help | --version | --ports]\n" + "       " +
                e.name + " " + cli::kRegisterSwitches + "\n" +
                "Runs in the current directory: " + e.files + "\n" + e.notes +
                "  --help     this text\n"
                "  --version  the version\n" +
                cli::AnswerUsage(*e.modes) + ModesUsage(e)};
}

int RunOnTerminal(const Entry& entry, const frame::SiteSettings& site, const std::string& tail) {
    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::Files files(".");
    std::optional<cli::MachineSerial> serial =
        cli::OpenMachineSerial(entry.name, site, clock, std::cerr);
    if (!serial) return cli::kExitUsage;
    platform::TracingSerial* trace = serial->trace.get();
    // The faults of the program itself: to the trace at once, on standard error at the end.
    frame::InternalFaults faults(trace);
    // The register (none when site.cfg says off). A register that cannot be opened is told on
    // the screen; records the register and its spool could not take are written on standard
    // error once the terminal is given back, so that none is lost without a word, and the
    // status says so (cli::StatusWithUnrecorded).
    std::unique_ptr<reg::SiteRegister> registry =
        reg::OpenSiteRegister(site.registerAt, files, entry.name);
    // The screens show a register's problem in a few words; its whole text goes to the trace at
    // once and to standard error at the end.
    std::vector<std::string> registerProblems;
    if (registry)
        registry->TellProblemsTo([&registerProblems, trace](const std::string& text) {
            if (trace) trace->Note("register: " + text);
            registerProblems.push_back(text);
        });
    auto tellUnwritten = [&registry, &registerProblems, &entry](int status) {
        if (registry)
            for (const std::string& text : registerProblems)
                std::cerr << entry.name << ": register: " << text << "\n";
        return cli::CloseRegister(registry.get(), status, std::cerr);
    };
    std::string farewell;
    bool exited = true;
    try {
        platform::Terminal terminal;
        screen.SetDisplay(&terminal);
        platform::Platform machine{screen, terminal, clock, files, *serial->opener, &faults};
        try {
            exited = entry.run(machine, site, registry.get(), tail, farewell);
        } catch (const Terminated& t) {
            terminal.Restore();
            faults.Tell(std::cerr, entry.name);
            return tellUnwritten(128 + t.signal());
        } catch (const std::exception& e) {
            terminal.Restore();
            faults.Tell(std::cerr, entry.name);
            std::cerr << entry.name << ": " << e.what() << "\n";
            return tellUnwritten(1);
        }
        terminal.Restore();
    } catch (const std::exception& e) {  // the terminal could not be set up
        std::cerr << entry.name << ": " << e.what() << "\n";
        return tellUnwritten(1);
    }
    if (!farewell.empty()) std::cout << farewell << std::endl;
    faults.Tell(std::cerr, entry.name);
    return tellUnwritten(exited ? 0 : 1);
}

// site.cfg of the working directory; nothing (and why on standard error) when it does not read.
std::optional<frame::SiteSettings> ReadSiteOrSay() {
    try {
        return frame::ReadSiteFile(platform::Files("."));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return std::nullopt;
    }
}

int Main(const Entry& entry, int argc, char** argv) {
    // A reader that goes away (`| head`) fails the writes to standard output instead of
    // ending the program in the middle of a radio.
    platform::IgnoreBrokenPipe();
    frame::CommandInfo info = Info(entry);
    if (auto status = frame::AnswerHelpOrVersion(info, argc, argv, std::cout, std::cerr))
        return *status;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string option = args.empty() ? "" : args[0];
    if (const cli::ModeEntry* mode = cli::FindMode(*entry.modes, option)) {
        if (mode->answer) {
            try {
                mode->check(args);
            } catch (const cli::ModeError& e) {
                return frame::RefuseCommandLine(info, e.text, std::cerr);
            }
        }
        std::optional<frame::SiteSettings> site = ReadSiteOrSay();
        if (!site) return cli::kExitUsage;
        if (mode->answer) return mode->answer({entry.name, args, *site, std::cout, std::cerr});
        return cli::RunMode(entry.name, entry.profile, *mode, args, *site, std::cout, std::cerr,
                            std::cin);
    }
    if (!args.empty() && (!entry.takesTail || option.rfind("--", 0) == 0))
        return frame::RefuseCommandLine(info, "unknown argument '" + option + "'", std::cerr);
    // engterm's command tail as the program sees it: the arguments separated by blanks.
    std::string tail;
    if (entry.takesTail)
        for (size_t i = 0; i < args.size(); ++i) tail += (i > 0 ? " " : "") + args[i];
    std::optional<frame::SiteSettings> site = ReadSiteOrSay();
    if (!site) return cli::kExitUsage;
    return RunOnTerminal(entry, *site, tail);
}

}  // namespace

int RunMain(const frame::Profile& profile, int argc, char** argv) {
    Entry entry{profile.name,
                profile.version,
                "",
                "config.vtr, vantora.col, " + profile.overrideFile +
                    ", site.cfg and the data files are read and written there.",
                "",
                false,
                &profile,
                &cli::ProgrammerModes(),
                [&profile](platform::Platform& machine, const frame::SiteSettings& site,
                           frame::Recorder* recorder, const std::string&, std::string& farewell) {
                    frame::Kit kit(machine);
                    frame::Program program(kit, profile, site);
                    program.records.recorder = recorder;
                    return frame::RunProgram(program, farewell) == frame::RunEnd::kExit;
                }};
    return Main(entry, argc, argv);
}

int RunEngtermMain(int argc, char** argv) {
    Entry entry{"engterm",
                engterm::kVersion,
                "/zeta | ",
                "config.vtr (the port number), site.cfg and the .SRF files are read there.",
                "  /zeta      show each block's address and bytes in place of the progress bar\n",
                true,
                nullptr,
                &cli::EngtermModes(),
                [](platform::Platform& machine, const frame::SiteSettings& site,
                   frame::Recorder* recorder, const std::string& tail, std::string& farewell) {
                    frame::Kit kit(machine);
                    return engterm::RunEngterm(kit, tail, farewell, site, recorder) ==
                           engterm::SessionEnd::kExit;
                }};
    return Main(entry, argc, argv);
}

}  // namespace vtr::apps
