/*
 * Answers the command line's questions to the radio register without setting up the screen. Main
 * first asks whether an argument is a register option, then has the arguments parsed into a query,
 * reads site.cfg, and runs the query against the register named there. Refusals while parsing come
 * back as text for the caller to print, while running a query writes to the two streams it is
 * given and returns the exit status: 0 for records shown or written, 1 for none, 2 for an error.
 */
#include "apps/register-query.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/path-kind.h"
#include "register/store.h"

namespace vtr::apps {

const char* const kRegisterSwitches =
    "--register | --register-find SERIAL|PPP/IIII | --register-csv FILE";

// The text below spells the number out, so a change of the constant stops the build until both
// agree.
static_assert(kNewestShown == 50, "the usage text names the number");
const char* const kRegisterUsage =
    "  --register the newest 50 records of the radio register (site.cfg register)\n"
    "  --register-find SERIAL | PPP/IIII\n"
    "             the records of one radio by its serial number, or of one prefix/ident,\n"
    "             newest first\n"
    "  --register-csv FILE\n"
    "             every record with all its fields written to FILE as CSV\n"
    "             (these three: status 0 records shown or written, 1 none, 2 an error)\n";

namespace {

constexpr const char* kNewest = "--register";
constexpr const char* kFind = "--register-find";
constexpr const char* kCsv = "--register-csv";

// The directory part of a path ("." when it has none) and its last name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    // "out/reg.csv" gives "out" and "reg.csv". "/reg.csv" has its slash at 0, where the part
    // before it would be empty, so the root is named outright. "out/" gives an empty last name, by
    // which the parser recognises a directory.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The register to look into, or nothing with the exit status set and the reason told.
std::unique_ptr<reg::Store> OpenRegister(const std::string& program,
                                         const frame::RegisterSetting& where, std::ostream& err,
                                         int& status) {
    using Kind = frame::RegisterSetting::Kind;
    // Set first, so that each return without a store means an error unless a branch says
    // otherwise; the missing file below is the one that does.
    status = 2;
    if (where.kind == Kind::kOff) {
        err << program << ": register = off in site.cfg: there is no register to look into\n";
        return nullptr;
    }
    // Only an SQLite target is a path that can be checked beforehand; a PostgreSQL target goes
    // straight to the opening.
    if (where.kind == Kind::kSqlite) {
        // Opening the store would create a missing file: looking never does.
        const platform::PathKind kind = platform::KindOfPath(where.target);
        if (kind == platform::PathKind::kMissing) {
            err << program << ": no register here (" << where.target << ")\n";
            // A file that does not exist yet counts as a register without records, not as an
            // error.
            status = 1;
            return nullptr;
        }
        if (kind != platform::PathKind::kRegular) {
            err << program << ": the register " << where.target << " is "
                << platform::PathKindName(kind) << ", not a register file\n";
            return nullptr;
        }
    }
    try {
        return where.kind == Kind::kSqlite ? reg::OpenSqlite(where.target)
                                           : reg::OpenPostgres(where.target);
    } catch (const reg::StoreError& e) {
        err << program << ": the register cannot be opened: " << e.what() << "\n";
        return nullptr;
    }
}

// What FindKey looks for, for messages: "serial 123456", "prefix/ident 012/0345".
std::string Sought(const reg::FindKey& key) {
    if (key.kind == reg::FindKey::Kind::kSerial) return "serial " + reg::Printable(key.serial);
    return "prefix/ident " + reg::IdentText(key.prefix, key.ident);
}

// A StoreError from reading the records is not caught here but in RunRegisterQuery; it comes
// before the file is touched, so an earlier CSV file stays as it was.
int WriteCsv(const std::string& program, reg::Store& store, const frame::RegisterSetting& where,
             const std::string& file, std::ostream& out, std::ostream& err) {
    // Checked before anything is saved: writing the CSV over the SQLite file would destroy the
    // records it is made from.
    if (where.kind == frame::RegisterSetting::Kind::kSqlite &&
        platform::SameFile(file, where.target)) {
        err << program << ": " << file << " is the register itself: it is not overwritten\n";
        return 2;
    }
    // The whole register, oldest first, as a spreadsheet reads it down the page.
    std::vector<reg::Record> records = store.Newest(std::numeric_limits<int>::max());
    // The store hands the records over newest first.
    std::reverse(records.begin(), records.end());
    auto [directory, name] = SplitPath(file);
    try {
        platform::Files(directory).Save(name, reg::RecordsCsv(records));
    } catch (const RunError& e) {
        std::string why = e.detail();
        // The reason may open with the bare file name, which the message already gives with its
        // path. For "out/reg.csv" a detail "reg.csv: disk full" loses its first 9 characters and
        // reads "out/reg.csv not written: disk full".
        if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
        err << program << ": " << file << " not written: " << why << "\n";
        return 2;
    }
    out << records.size() << (records.size() == 1 ? " record" : " records") << " written to "
        << file << (records.empty() ? " (the register holds none: the heading row alone)" : "")
        << "\n";
    // An empty register still leaves a file with the heading row, yet the status is 1, as for a
    // search that finds nothing.
    return records.empty() ? 1 : 0;
}

}  // namespace

bool IsRegisterOption(const std::string& arg) {
    return arg == kNewest || arg == kFind || arg == kCsv;
}

// Every return without a query sets `why`, which Main prints as its refusal. The program's name
// counts in argc, so an option alone makes 2 and an option with its argument 3.
std::optional<RegisterQuery> ParseRegisterQuery(int argc, char** argv, std::string& why) {
    const std::string option = argc > 1 ? argv[1] : "";
    RegisterQuery query;
    if (option == kNewest) {
        // The query goes back as constructed, so its default kind has to remain the newest
        // records.
        if (argc == 2) return query;
        why = option + " takes no argument";
        return std::nullopt;
    }
    if (option != kFind && option != kCsv) {
        why = "unknown argument '" + option + "'";
        return std::nullopt;
    }
    const std::string what = option == kFind ? "a serial number or PPP/IIII" : "a file name";
    if (argc != 3) {
        // Without an argument this reads "--register-csv takes a file name"; with two, ", one
        // only" is added.
        why = option + " takes " + what + (argc < 3 ? "" : ", one only");
        return std::nullopt;
    }
    const std::string arg = argv[2];
    if (option == kFind) {
        auto key = reg::ParseFindKey(arg, why);
        if (!key) {
            why = option + ": " + why;
            return std::nullopt;
        }
        query.kind = RegisterQuery::Kind::kFind;
        query.key = *key;
        return query;
    }
    // "out/" is refused here as a directory, but "out" passes even if a directory has that name,
    // since only the text of the path is looked at.
    if (arg.empty() || SplitPath(arg).second.empty()) {
        why = option + " takes " + what + (arg.empty() ? "" : ", not a directory");
        return std::nullopt;
    }
    query.kind = RegisterQuery::Kind::kCsv;
    query.file = arg;
    return query;
}

int RunRegisterQuery(const std::string& program, const RegisterQuery& query,
                     const frame::RegisterSetting& where, std::ostream& out, std::ostream& err) {
    int status = 2;
    std::unique_ptr<reg::Store> store = OpenRegister(program, where, err, status);
    if (!store) return status;
    try {
        if (query.kind == RegisterQuery::Kind::kCsv)
            return WriteCsv(program, *store, where, query.file, out, err);
        std::vector<reg::Record> records;
        bool more = false;  // the register holds more than are shown
        if (query.kind == RegisterQuery::Kind::kNewest) {
            // One record more than is shown is asked for, to learn whether there are others
            // without counting them. With 51 returned the last, the oldest, is dropped and the
            // closing note is printed; with exactly 50 all are shown and there is no note.
            records = store->Newest(kNewestShown + 1);
            more = records.size() > kNewestShown;
            if (more) records.pop_back();
        } else if (query.key.kind == reg::FindKey::Kind::kSerial)
            records = store->BySerial(query.key.serial);
        else
            records = store->ByIdent(query.key.prefix, query.key.ident);
        // The message goes to the error stream, so standard output stays empty when nothing is
        // found.
        if (records.empty()) {
            if (query.kind == RegisterQuery::Kind::kNewest)
                err << program << ": the register holds no records (" << store->Where() << ")\n";
            else
                err << program << ": no record of " << Sought(query.key) << " in the register ("
                    << store->Where() << ")\n";
            return 1;
        }
        out << reg::RecordTable(records);
        if (more)
            out << "(the newest " << kNewestShown << " records; " << kCsv
                << " FILE writes every one)\n";
        return 0;
    } catch (const reg::StoreError& e) {
        // Catches failures of the CSV branch's reading too, as it is called inside this try; a
        // failure to open was already told by OpenRegister.
        err << program << ": the register cannot be read: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace vtr::apps
