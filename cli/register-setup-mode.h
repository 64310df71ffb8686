#pragma once
// `--register-setup URL [--bench-role NAME]`: the administrator sets up a PostgreSQL register
// for the benches of a workshop (register/pg-setup.h): the schema created or brought up to
// date, the benches' role made when missing and granted a bench's rights alone. Each thing done
// is a line on standard output; a second run says the schema is already at its version and
// changes nothing. A URL that holds a password is refused (the process list would show it),
// and so is anything but a postgresql:// URL: an SQLite register is made by the programs on
// first use. Exit status: 0 set up (or already so), 2 a usage or register error.
#include <string>
#include <vector>

#include "cli/cli-run.h"

namespace vtr::cli {

extern const char* const kRegisterSetupUsage;

// The URL and the role `args` name (from --register-setup on); ModeError for a usage error.
struct RegisterSetupArgs {
    std::string url;
    std::string benchRole;
};
RegisterSetupArgs ParseRegisterSetupArgs(const std::vector<std::string>& args);

void CheckRegisterSetupArgs(const std::vector<std::string>& args);
int RunRegisterSetup(const AnswerContext& context);

}  // namespace vtr::cli
