#include "cli/register-query.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "cli/mode-error.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/path-kind.h"
#include "platform/path-parts.h"
#include "register/report.h"
#include "register/spool.h"
#include "register/store.h"
#include "text/csv-text.h"

namespace vtr::cli {

const char* const kRegisterSwitches =
    "--register | --register-find SERIAL|PPP/IIII | --register-csv FILE [--force]";

static_assert(kNewestShown == 50, "the usage text names the number");
const char* const kRegisterNewestUsage =
    "  --register the newest 50 records of the radio register (site.cfg register)\n";
const char* const kRegisterFindUsage =
    "  --register-find SERIAL | PPP/IIII\n"
    "             the records of one radio by its serial number, or of one prefix/ident,\n"
    "             newest first (both: records still waiting in the spool first, marked)\n";
const char* const kRegisterCsvUsage =
    "  --register-csv FILE [--force]\n"
    "             every record with all its fields written to FILE as CSV; --force\n"
    "             replaces an existing FILE (never the register or the spool)\n"
    "             (these three: status 0 records shown or written, 1 none, 2 an error)\n";

namespace {

constexpr const char* kNewest = "--register";
constexpr const char* kFind = "--register-find";
constexpr const char* kCsv = "--register-csv";
constexpr const char* kForce = "--force";

// The register file `file`, when it is there to be opened: opening the store would create a
// missing file, and looking never does. Else the reason told and the exit status set.
bool RegisterFileThere(const std::string& program, const std::string& file, std::ostream& err,
                       int& status) {
    const platform::PathKind kind = platform::KindOfPath(file);
    if (kind == platform::PathKind::kMissing) {
        err << program << ": no register here (" << file << ")\n";
        status = 1;
        return false;
    }
    if (kind != platform::PathKind::kRegular) {
        err << program << ": the register " << file << " is " << platform::PathKindName(kind)
            << ", not a register file\n";
        return false;
    }
    return true;
}

// The register to look into, or nothing with the exit status set and the reason told. The
// switch names every kind of register (no default), so that a new kind cannot build without
// saying how it is opened.
std::unique_ptr<reg::Store> OpenRegister(const std::string& program,
                                         const frame::RegisterSetting& where, std::ostream& err,
                                         int& status) {
    using Kind = frame::RegisterSetting::Kind;
    status = 2;
    try {
        switch (where.kind) {
            case Kind::kOff:
                err << program
                    << ": register = off in site.cfg: there is no register to look into\n";
                return nullptr;
            case Kind::kSqlite:
                if (!RegisterFileThere(program, where.target, err, status)) return nullptr;
                return reg::OpenSqlite(where.target);
            case Kind::kPostgres:
                return reg::OpenPostgres(where.target);
        }
    } catch (const reg::StoreError& e) {
        err << program << ": the register cannot be opened: " << e.what() << "\n";
        return nullptr;
    }
    return nullptr;  // a value outside the kinds
}

// What FindKey looks for, for messages: "serial 123456", "prefix/ident 012/0345".
std::string Sought(const reg::FindKey& key) {
    switch (key.kind) {
        case reg::FindKey::Kind::kSerial:
            return "serial " + reg::Printable(key.serial);
        case reg::FindKey::Kind::kIdent:
            return "prefix/ident " + reg::IdentText(key.prefix, key.ident);
    }
    return "";
}

// Whether record `r` is one that `key` looks for.
bool Matches(const reg::FindKey& key, const reg::Record& r) {
    switch (key.kind) {
        case reg::FindKey::Kind::kSerial:
            return r.serial == key.serial;
        case reg::FindKey::Kind::kIdent:
            return r.prefix == key.prefix && r.ident == key.ident;
    }
    return false;
}

// The records of the register that `key` looks for, newest first.
std::vector<reg::Record> Found(reg::Store& store, const reg::FindKey& key) {
    switch (key.kind) {
        case reg::FindKey::Kind::kSerial:
            return store.BySerial(key.serial);
        case reg::FindKey::Kind::kIdent:
            return store.ByIdent(key.prefix, key.ident);
    }
    return {};
}

// The file the save would write: its directory, and its name there as Files::Save finds it
// (an existing file matched ignoring letter case).
struct Output {
    platform::PathParts parts;
    std::string path;
    bool exists = false;
};

Output Resolve(const std::string& file) {
    Output o;
    o.parts = platform::SplitPath(file);
    const std::optional<std::string> found = platform::Files(o.parts.directory).Find(o.parts.name);
    o.exists = found.has_value();
    if (found) o.parts.name = *found;
    o.path = platform::Files(o.parts.directory).PathOf(o.parts.name);
    return o;
}

// A file the export must never write, by its directory and its name there (any letter case),
// or a pattern of names, and what it is.
struct Kept {
    std::string directory;
    std::string name;  // whole, or with `prefix`/`suffix` the two ends of one
    std::string prefix, suffix;
    std::string what;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The register's files (SQLite: the file, its -wal, -shm and -journal) and the spool's (in the
// working directory: register.spool and the files a replay moved aside).
std::vector<Kept> KeptFiles(const frame::RegisterSetting& where) {
    std::vector<Kept> kept;
    switch (where.kind) {
        case frame::RegisterSetting::Kind::kSqlite: {
            const platform::PathParts reg = platform::SplitPath(where.target);
            kept.push_back({reg.directory, reg.name, "", "", "the register itself"});
            for (const char* tail : {"-wal", "-shm", "-journal"})
                kept.push_back({reg.directory, reg.name + tail, "", "",
                                std::string("the register's ") + tail + " file"});
            break;
        }
        case frame::RegisterSetting::Kind::kPostgres:  // a server's: no file here
        case frame::RegisterSetting::Kind::kOff:
            break;
    }
    kept.push_back({".", reg::kSpoolFile, "", "", "the register's spool"});
    kept.push_back(
        {".", "", std::string(reg::kSpoolFile) + "-", ".replay", "a file of the register's spool"});
    return kept;
}

// What the output is of the files kept, by identity (a link or another spelling of one) or by
// name in the same directory (one that is not there yet); empty when none.
std::string KeptFileIs(const Output& out, const std::vector<Kept>& kept) {
    const std::string name = Lower(out.parts.name);
    for (const Kept& k : kept) {
        if (!k.name.empty() &&
            platform::SameFile(out.path, platform::Files(k.directory).PathOf(k.name)))
            return k.what;
        if (!platform::SameFile(out.parts.directory, k.directory)) continue;
        if (!k.name.empty() ? name == Lower(k.name)
                            : name.size() > k.prefix.size() + k.suffix.size() &&
                                  name.starts_with(Lower(k.prefix)) && name.ends_with(k.suffix))
            return k.what;
    }
    // The spool's files as they are now, whatever their names.
    for (const std::string& spooled : reg::SpoolFiles(platform::Files(".")))
        if (platform::SameFile(out.path, platform::Files(".").PathOf(spooled)))
            return "a file of the register's spool";
    return "";
}

int WriteCsv(const std::string& program, reg::Store& store, const RegisterQuery& query,
             const frame::RegisterSetting& where, std::ostream& out, std::ostream& err) {
    const std::string shown = reg::Printable(query.file);
    const Output o = Resolve(query.file);
    if (const std::string what = KeptFileIs(o, KeptFiles(where)); !what.empty()) {
        err << program << ": " << shown << " is " << what << ": it is not overwritten\n";
        return 2;
    }
    const platform::PathKind kind = platform::KindOfPath(o.path);
    if (kind != platform::PathKind::kMissing && kind != platform::PathKind::kRegular) {
        err << program << ": " << shown << " is " << platform::PathKindName(kind)
            << ", not a file to write\n";
        return 2;
    }
    if (o.exists && !query.force) {
        err << program << ": " << shown << " exists"
            << (o.parts.name != platform::SplitPath(query.file).name
                    ? " (as " + reg::Printable(o.parts.name) + ")"
                    : "")
            << ": it is not replaced without --force\n";
        return 2;
    }
    // The whole register, oldest first, as a spreadsheet reads it down the page: a line as each
    // record comes from the store, so that neither the register nor the file is ever held whole.
    // A failure on the way (the disk, the register) leaves the file that was there.
    size_t records = 0;
    try {
        platform::Files(o.parts.directory)
            .SaveStreamed(o.parts.name, [&](platform::FileWriter& csv) {
                csv.Write(frame::CsvLine(reg::CsvColumns()));
                store.ForEachOldestFirst([&](const reg::Record& r) {
                    csv.Write(frame::CsvLine(reg::CsvFields(r)));
                    ++records;
                });
            });
    } catch (const RunError& e) {
        std::string why = e.detail();
        if (why.rfind(o.parts.name + ": ", 0) == 0) why.erase(0, o.parts.name.size() + 2);
        err << program << ": " << shown << " not written: " << reg::Printable(why) << "\n";
        return 2;
    }
    out << records << (records == 1 ? " record" : " records") << " written to " << shown
        << (records == 0 ? " (the register holds none: the heading row alone)" : "") << "\n";
    return records == 0 ? 1 : 0;
}

// The records waiting in the spool that the query asks for and the store does not hold yet,
// newest first; a spool that cannot be read is told and passed over.
std::vector<reg::Waiting> WaitingFor(const std::string& program, const RegisterQuery& query,
                                     reg::Store& store, std::ostream& err) {
    std::vector<reg::Waiting> all;
    try {
        all = reg::WaitingRecords(platform::Files("."));
    } catch (const RunError& e) {
        err << program
            << ": the records waiting in the spool are not shown: " << reg::Printable(e.detail())
            << "\n";
        return {};
    }
    std::vector<reg::Waiting> out;
    for (reg::Waiting& w : all) {
        const reg::Record& r = w.record;
        if (query.kind == RegisterQuery::Kind::kFind && !Matches(query.key, r)) continue;
        if (!store.ByUuidPrefix(r.uuid, 1).empty()) continue;  // written by a replay meanwhile
        if (std::any_of(out.begin(), out.end(),
                        [&](const reg::Waiting& o) { return o.record.uuid == r.uuid; }))
            continue;
        out.push_back(std::move(w));
    }
    std::stable_sort(out.begin(), out.end(), [](const reg::Waiting& a, const reg::Waiting& b) {
        return a.record.timeMs > b.record.timeMs;
    });
    return out;
}

}  // namespace

RegisterQuery ParseRegisterQuery(const std::vector<std::string>& args) {
    const std::string option = args.empty() ? "" : args[0];
    RegisterQuery query;
    if (option == kNewest) {
        if (args.size() == 1) return query;
        throw ModeError{option + " takes no argument"};
    }
    const bool find = option == kFind;
    const std::string what = find ? "a serial number or PPP/IIII" : "a file name";
    // --register-csv FILE --force, or --force FILE.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    const bool force = !find && std::erase(rest, std::string(kForce)) > 0;
    if (rest.size() != 1 || args.size() - 1 > rest.size() + 1)
        throw ModeError{option + " takes " + what + (rest.empty() ? "" : ", one only")};
    const std::string arg = rest[0];
    if (find) {
        std::string why;
        const std::optional<reg::FindKey> key = reg::ParseFindKey(arg, why);
        if (!key) throw ModeError{option + ": " + why};
        query.kind = RegisterQuery::Kind::kFind;
        query.key = *key;
        return query;
    }
    if (arg.empty() || platform::SplitPath(arg).name.empty())
        throw ModeError{option + " takes " + what + (arg.empty() ? "" : ", not a directory")};
    query.kind = RegisterQuery::Kind::kCsv;
    query.file = arg;
    query.force = force;
    return query;
}

int RunRegisterQuery(const std::string& program, const RegisterQuery& query,
                     const frame::RegisterSetting& where, std::ostream& out, std::ostream& err) {
    int status = 2;
    std::unique_ptr<reg::Store> store = OpenRegister(program, where, err, status);
    if (!store) return status;
    try {
        if (query.kind == RegisterQuery::Kind::kCsv)
            return WriteCsv(program, *store, query, where, out, err);
        const std::vector<reg::Waiting> waiting = WaitingFor(program, query, *store, err);
        std::vector<reg::Record> records;
        std::vector<std::string> waitsIn;
        for (const reg::Waiting& w : waiting) {
            records.push_back(w.record);
            waitsIn.push_back(w.file);
        }
        bool more = false;  // there are more than are shown
        if (query.kind == RegisterQuery::Kind::kNewest) {
            std::vector<reg::Record> stored = store->Newest(kNewestShown + 1);
            records.insert(records.end(), stored.begin(), stored.end());
            more = records.size() > kNewestShown;
            records.resize(std::min<size_t>(records.size(), kNewestShown));
        } else {
            std::vector<reg::Record> stored = Found(*store, query.key);
            records.insert(records.end(), stored.begin(), stored.end());
        }
        if (records.empty()) {
            if (query.kind == RegisterQuery::Kind::kNewest)
                err << program << ": the register holds no records (" << store->Where() << ")\n";
            else
                err << program << ": no record of " << Sought(query.key) << " in the register ("
                    << store->Where() << ")\n";
            return 1;
        }
        waitsIn.resize(records.size());
        out << reg::RecordTable(records, waitsIn);
        if (more)
            out << "(the newest " << kNewestShown << " records; " << kCsv
                << " FILE writes every one)\n";
        return 0;
    } catch (const reg::StoreError& e) {
        err << program << ": the register cannot be read: " << e.what() << "\n";
        return 2;
    }
}

void CheckRegisterArgs(const std::vector<std::string>& args) {
    ParseRegisterQuery(args);
}

int RunRegisterMode(const AnswerContext& c) {
    return RunRegisterQuery(c.program, ParseRegisterQuery(c.args), c.site.registerAt, c.out, c.err);
}

}  // namespace vtr::cli
