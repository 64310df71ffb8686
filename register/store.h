#pragma once
// Where the register keeps its records: one interface, two backends (an SQLite file, the
// default, and a PostgreSQL server shared by the benches of a workshop). Both keep the same
// versioned schema, created on first use, and pass one shared table of tests. Every statement
// is parameterised. A store never draws on the screen: a failure is a StoreError whose text
// names the file or server and says why (never a password).
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "register/record.h"

namespace vtr::reg {

class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The radio that holds an ident of a network, as the register knows it: its serial, and the
// time of the oldest run of the unbroken series of its runs that set that ident.
struct Holder {
    std::string serial;
    int64_t sinceMs = 0;
    bool operator==(const Holder&) const = default;
};

// A programming run (operation "program") whose B block the radio accepted: the whole run went
// through ("ok"), the read-back afterwards differed or went unanswered ("verify-differs",
// "verify-no-reply"), or D failed after B was accepted (a result beginning "d-", such as
// "d-no-reply" or "d-status 3"): the radio keeps a B block even when D then fails. Any other
// result ("no-reply", "status X" for B, "refused", "stopped N", "port error N") set nothing.
inline bool BAccepted(const Record& r) {
    return r.operation == "program" &&
           (r.result == "ok" || r.result == "verify-differs" || r.result == "verify-no-reply" ||
            r.result.rfind("d-", 0) == 0);
}

class Store {
  public:
    virtual ~Store() = default;
    // Adds the record in one transaction; a record whose UUID is there already adds nothing.
    virtual void Write(const Record& record) = 0;
    // The newest records first, at most `limit`.
    virtual std::vector<Record> Newest(int limit) = 0;
    // The history of one radio (by serial) or of one ident (prefix/ident), newest first.
    virtual std::vector<Record> BySerial(const std::string& serial) = 0;
    virtual std::vector<Record> ByIdent(int prefix, int ident) = 0;
    // The current holder of (network name, prefix, ident): the serial of the newest run with B
    // accepted (BAccepted) that set it in a radio of known serial, as long as that serial's
    // newest such run still set it (a radio given another ident since holds this one no more).
    // Nothing when no radio holds it.
    virtual std::optional<Holder> HolderOf(const std::string& networkName, int prefix,
                                           int ident) = 0;
    // Where it is, for messages: the file name, or the server without its password.
    virtual std::string Where() const = 0;
};

// The SQLite register in `file` (created with its schema when missing). StoreError when it
// cannot be opened, is damaged, or has a schema newer than this program knows.
std::unique_ptr<Store> OpenSqlite(const std::string& file);
std::unique_ptr<Store> OpenPostgres(const std::string& url);

}  // namespace vtr::reg
