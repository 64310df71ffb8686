#pragma once
// The command line of the modes that run without the screens: one mode option first
// ("--read", "--program", "--download C NAME", ...) with the values it takes, then the options
// that mode allows, each at most once, in any order. The modes and their options are a table
// (cli-modes.cpp); parsing is pure, so that every refusal is tested without a radio.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/arg-kind.h"

namespace vtr::cli {

struct OptionRule {
    std::string name;               // "--port"
    bool takesValue = false;        // "--port COM2"
    ArgKind kind = ArgKind::kNone;  // what the value is, for the shell completion
};

struct CliArgs {
    std::string mode;                            // "--program"
    std::vector<std::string> values;             // the mode's own values ("C", "CHAN")
    std::map<std::string, std::string> options;  // given options; "" for one without a value

    bool Has(const std::string& name) const { return options.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

// Parses argv[1..] for a mode taking `values` values and allowing `options`. Why it is refused
// in `why` ("--port needs a value", "unknown option '--fast'", "--ident given twice").
std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, int values,
                                    const std::vector<OptionRule>& options, std::string& why);

// "--port COM2" (COM1-COM4, any letter case): the port number; nothing for anything else.
std::optional<int> ParseComPort(const std::string& text);

}  // namespace vtr::cli
