#pragma once
// Looking into the radio register from the command line, without the screen: --register shows
// the newest records, --register-find the history of one radio or one ident, both with the
// records still waiting in the spool (marked, and shown first: they reach the register after
// all that is in it); --register-csv writes every record of the register to a CSV file, never
// over the register, its journal files or the spool's files, and over another file only with
// --force. The register is the one site.cfg names; a register file that is not there is not
// created by looking. Exit status: 0 records shown or written, 1 none (an empty register, no
// match, no register file), 2 a usage or register error.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli-run.h"
#include "program/site-settings.h"
#include "register/report.h"

namespace vtr::cli {

constexpr int kNewestShown = 50;

struct RegisterQuery {
    enum class Kind { kNewest, kFind, kCsv };
    Kind kind = Kind::kNewest;
    reg::FindKey key;    // kFind
    std::string file;    // kCsv: the path as the operator gave it
    bool force = false;  // kCsv: an existing file may be replaced
    bool operator==(const RegisterQuery&) const = default;
};

// The usage line of the options (after "Usage: NAME ") and each one's lines of the usage text.
extern const char* const kRegisterSwitches;
extern const char* const kRegisterNewestUsage;
extern const char* const kRegisterFindUsage;
extern const char* const kRegisterCsvUsage;

// The query `args` ask for (--register, --register-find or --register-csv first, then what
// follows it); a ModeError for a usage error.
RegisterQuery ParseRegisterQuery(const std::vector<std::string>& args);

// Runs the query against the register at `where`: the table or the count on `out`, what went
// wrong on `err` after "program: ". Returns the exit status.
int RunRegisterQuery(const std::string& program, const RegisterQuery& query,
                     const frame::RegisterSetting& where, std::ostream& out, std::ostream& err);

// The three options as rows of the mode table: the arguments parsed, then the query run
// against the register site.cfg names.
void CheckRegisterArgs(const std::vector<std::string>& args);
int RunRegisterMode(const AnswerContext& context);

}  // namespace vtr::cli
