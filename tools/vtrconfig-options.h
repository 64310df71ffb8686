#pragma once
// vtrconfig's options besides --help and --version, with the kind of each one's argument
// (every one takes one) and whether it may be given again; the shell completion is written
// from this table (tools/vtrcompletion.cpp), and vtrconfig.cpp's usage text names the same.
#include <array>

#include "cli/arg-kind.h"

namespace vtr::tools {

struct VtrconfigOption {
    const char* name;
    cli::ArgKind kind;
    bool again = false;  // --value: one a configuration value
};

inline constexpr std::array<VtrconfigOption, 3> kVtrconfigOptions = {{
    {"--password", cli::ArgKind::kText},
    {"--port", cli::ArgKind::kConfigPort},
    {"--value", cli::ArgKind::kConfigValue, true},
}};

}  // namespace vtr::tools
