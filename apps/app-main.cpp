#include "apps/app-main.h"

#include <iostream>
#include <string>

#include "frame/site-file.h"
#include "platform/posix-serial.h"
#include "platform/serial-ports.h"
#include "platform/serial-trace.h"
#include "platform/system-clock.h"
#include "platform/terminal.h"
#include "platform/text-screen.h"

namespace vtr::apps {

namespace {

void Usage(std::ostream& out, const frame::Profile& profile) {
    out << "Usage: " << profile.name << " [--help | --version | --ports]\n"
        << "Runs in the current directory: config.vtr, vantora.col, " << profile.overrideFile
        << ", site.cfg and the data files are read and written there.\n"
        << "  --help     this text\n"
        << "  --version  the version\n"
        << "  --ports    the devices behind COM1-COM4 (site.cfg com1..com4, VTR_COM1..VTR_COM4)\n"
        << "             and the serial devices of this machine\n";
}

int RunOnTerminal(const frame::Profile& profile, const frame::SiteSettings& site) {
    platform::TextScreen screen;
    platform::SystemClock clock;
    platform::Files files(".");
    platform::PosixSerial ports(site.com);
    // With a trace file named, every byte to and from the radio is written there as well.
    std::unique_ptr<platform::TracingSerial> trace;
    platform::SerialOpener* serial = &ports;
    try {
        serial = &platform::WithTrace(ports, clock, site.trace, trace);
    } catch (const RunError& e) {
        std::cerr << profile.name << ": " << e.what() << "\n";
        return 2;
    }
    std::string farewell;
    frame::RunEnd end = frame::RunEnd::kExit;
    try {
        platform::Terminal terminal;
        screen.SetDisplay(&terminal);
        platform::Platform machine{screen, terminal, clock, files, *serial};
        frame::Kit kit(machine);
        frame::Program program(kit, profile, site);
        try {
            end = frame::RunProgram(program, farewell);
        } catch (const Terminated& t) {
            terminal.Restore();
            return 128 + t.signal();
        } catch (const std::exception& e) {
            terminal.Restore();
            std::cerr << profile.name << ": " << e.what() << "\n";
            return 1;
        }
        terminal.Restore();
    } catch (const std::exception& e) {  // the terminal could not be set up
        std::cerr << profile.name << ": " << e.what() << "\n";
        return 1;
    }
    if (!farewell.empty()) std::cout << farewell << std::endl;
    return end == frame::RunEnd::kExit ? 0 : 1;
}

}  // namespace

int RunMain(const frame::Profile& profile, int argc, char** argv) {
    std::string option = argc > 1 ? argv[1] : "";
    bool known = option == "--help" || option == "--version" || option == "--ports";
    if (argc > 2 || (argc == 2 && !known)) {
        std::cerr << profile.name << ": "
                  << (known ? "one option at a time" : "unknown argument '" + option + "'") << "\n";
        Usage(std::cerr, profile);
        return 2;
    }
    if (option == "--help") {
        Usage(std::cout, profile);
        return 0;
    }
    if (option == "--version") {
        std::cout << profile.name << " " << profile.version << "\n";
        return 0;
    }
    frame::SiteSettings site;
    try {
        site = frame::ReadSiteFile(platform::Files("."));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    if (option == "--ports") {
        std::cout << platform::SerialPortsReport(site.com);
        return 0;
    }
    return RunOnTerminal(profile, site);
}

}  // namespace vtr::apps
