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

// The radio that holds an ident of a network, as the register knows it.
struct Holder {
    std::string serial;
    int64_t sinceMs = 0;
};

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
    // The current holder of (network name, prefix, ident): the serial whose newest run with B
    // accepted set it, as long as that serial's newest such run still has it.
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
