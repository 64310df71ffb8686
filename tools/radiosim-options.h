#pragma once
// radiosim's options besides --help and --version: every one takes a value, of the kind
// given here; the faults add up when given again, the rest are set once; and some are for a
// portable or a mobile radio only (the engineering unit keeps no state file and takes none of
// the faults that dress up a radio's reply). The shell completion is written from this table
// (tools/vtrcompletion.cpp); radiosim.cpp's usage text names the same options.
#include <array>

#include "cli/arg-kind.h"

namespace vtr::tools {

struct RadiosimOption {
    const char* name;
    cli::ArgKind kind;
    bool again = false;      // a fault that adds up
    bool radioOnly = false;  // refused with --kind unit
};

inline constexpr std::array<RadiosimOption, 18> kRadiosimOptions = {{
    {"--kind", cli::ArgKind::kRadioKind},
    {"--link", cli::ArgKind::kFile},
    {"--state", cli::ArgKind::kFile, false, true},
    {"--device", cli::ArgKind::kSerialDevice},
    {"--speed", cli::ArgKind::kNumber},
    {"--pace", cli::ArgKind::kNumber},
    {"--silent", cli::ArgKind::kText, true},
    {"--status", cli::ArgKind::kText, true},
    {"--split", cli::ArgKind::kText, true},
    {"--garbage", cli::ArgKind::kText, true},
    {"--cut", cli::ArgKind::kText, true},
    {"--alternate", cli::ArgKind::kText, true},
    {"--hangup", cli::ArgKind::kText, true},
    {"--delay", cli::ArgKind::kNumber},
    {"--delay-for", cli::ArgKind::kText, true, true},
    {"--noise-before", cli::ArgKind::kText, true, true},
    {"--long", cli::ArgKind::kText, true, true},
    {"--change-digit", cli::ArgKind::kNumber},
}};

}  // namespace vtr::tools
