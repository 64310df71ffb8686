#pragma once
// The modes that run without the screens (`portprog --read`, `mobprog --program ...`,
// `engterm --download C NAME`): the same operations, frames, checks and register as the
// screens, on a machine with no screen and no keys. Standard output carries the data and the
// result lines, standard error the progress, the questions and the errors. Exit status: 0 all
// went through, 1 a radio or unit failed, 2 a usage, configuration or file error (before any
// radio was touched), 3 a record that neither the register nor its spool took (handed out on
// standard error, so that a jig that discards standard error still learns of it), 128 + the
// signal when a stop signal ended it (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP). A stop signal and
// a usage error keep their status over 3; 3 goes over 0 and 1.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli-args.h"
#include "platform/platform.h"
#include "program/program.h"
#include "program/site-settings.h"
#include "register/site-register.h"

namespace vtr::cli {

enum Exit : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitUnrecorded = 3 };

// The status of a run that left records kept nowhere (`unrecorded`), from the one it ended with.
int StatusWithUnrecorded(int status, bool unrecorded);
// At the end of a run: the records neither the register nor its spool took, as JSON lines on
// `err`, and the status the run then ends with. Nothing to do without a register.
int CloseRegister(reg::SiteRegister* registry, int status, std::ostream& err);

// What a mode works with.
struct CliContext {
    const std::string& program;  // "portprog", for messages
    const CliArgs& args;
    std::ostream& out;
    std::ostream& err;
    std::istream& in;  // the operator's answers between radios
    const frame::SiteSettings& site;
    platform::Platform& machine;
    frame::Kit& kit;
    reg::SiteRegister* registry;  // none with register = off
    std::optional<int> port;      // --port, over config.vtr's
};

// What a mode that answers without the machine works with (--ports, the register's
// look-ups): no screen, no serial port, no register opened for it.
struct AnswerContext {
    const std::string& program;            // "portprog", for messages
    const std::vector<std::string>& args;  // from the mode option on
    const frame::SiteSettings& site;
    std::ostream& out;
    std::ostream& err;
};

// One mode: its option, the values it takes, the options it allows (--port is always
// allowed), its lines of the usage text, and what runs it: a programmer's mode gets the
// program started quietly (messages, config.vtr, the port), engterm's the context alone.
// A mode that answers without the machine has `check` and `answer` instead: its arguments
// are checked before site.cfg is read (a refusal comes with the whole usage text); `values`
// and `options` say what it takes, but it reads its arguments itself, by its own rules.
// A mode tells a usage error by throwing ModeError (cli/mode-error.h). What each value and
// option is, is told for the shell completion (arg-kind.h).
struct ModeEntry {
    std::string name;  // "--read"
    int values = 0;
    std::vector<OptionRule> options = {};
    std::string usage = {};  // "  --read [--json]   ...\n"
    int (*programmer)(CliContext&, frame::Program&) = nullptr;
    int (*engterm)(CliContext&) = nullptr;
    void (*check)(const std::vector<std::string>& args) = nullptr;
    int (*answer)(const AnswerContext&) = nullptr;
    std::vector<ArgKind> valueKinds = {};  // one a value
    bool optionsAmongValues = false;       // an option may come before a value ("--force FILE")
};

// The option every mode allows besides its own.
extern const OptionRule kPortOption;

// The modes of portprog and mobprog, and of engterm (cli-modes.cpp).
const std::vector<ModeEntry>& ProgrammerModes();
const std::vector<ModeEntry>& EngtermModes();
const ModeEntry* FindMode(const std::vector<ModeEntry>& modes, const std::string& option);
// Their usage lines, for --help: those of the modes that answer without the machine, and
// those of the modes that run on it.
std::string AnswerUsage(const std::vector<ModeEntry>& modes);
std::string ModesUsage(const std::vector<ModeEntry>& modes);

// The rest is for the modes that run on the machine.

// Parses a mode's arguments (`args` from the mode option on): the arguments and the --port
// number; why they are refused in `why`.
std::optional<CliArgs> ParseModeArgs(const ModeEntry& mode, const std::vector<std::string>& args,
                                     std::optional<int>& port, std::string& why);

// Runs a parsed mode on a machine (the real one without a screen, or the tests' virtual one),
// with the register given (none: off). `profile` is the programmer's, none for engterm.
int RunModeOn(CliContext& context, const frame::Profile* profile, const ModeEntry& mode);

// Runs a mode: `args` from the mode option on. `profile` is the programmer's, none for engterm.
int RunMode(const std::string& program, const frame::Profile* profile, const ModeEntry& mode,
            const std::vector<std::string>& args, const frame::SiteSettings& site,
            std::ostream& out, std::ostream& err, std::istream& in);

}  // namespace vtr::cli
