#pragma once
// Records the register could not take wait in the spool, register.spool in the working
// directory: one record a line in the form of json-line.h, each line flushed to disk as it is
// added, written to the register at the next chance and then removed. A record's UUID makes a
// replay repeated after a crash add nothing. When the spool cannot be written either (a full
// disk, a read-only directory), Register (register.h) keeps the records in memory.
//
// A record the store refuses while it takes others (a value it cannot hold) would stop every
// later replay at the same place: it is set aside, whole, in register.rejected (JSON lines of the
// same form, to be looked at), and the rest goes on. The spool and the files beside it are only
// ever regular files: a FIFO or link of that name is never waited on or written through.
#include <string>
#include <vector>

#include "platform/files.h"
#include "record/record.h"
#include "register/store.h"

namespace vtr::reg {

constexpr const char* kSpoolFile = "register.spool";
constexpr const char* kRejectedFile = "register.rejected";

// Whether the error the store gave for writing one record means it refuses that record: an
// error other than busy or unreachable, while the store still takes a write that changes nothing
// (a store that fails every write, a damaged or read-only file, refuses nothing).
bool RefusedByStore(Store& store, const StoreError& error);

class Spool {
  public:
    explicit Spool(const platform::Files& files) : files_(files) {}
    // Adds the record, flushed to disk; a RunError (75, 57) when it cannot be written (75 as
    // well when register.spool is no regular file).
    void Add(const Record& record) const;
    // Adds the record to register.rejected, in the same way.
    void SetAside(const Record& record) const;
    bool Exists() const;

    struct Replayed {
        int records = 0;            // the lines handed to the store
        std::vector<int> badLines;  // line numbers that are no record: the spool is kept for them
        std::string keptFile;       // the file holding those lines
        int setAside = 0;           // of the records, those the store refused (register.rejected)
        std::string refusal;        // why it refused the first of them
        std::string unread;         // a file moved aside that is no regular file: kept, and why
    };
    // Writes every spooled record to the store, then removes the spool, unless some line could
    // not be read (it is kept whole, to be looked at). The spool is first moved aside under a
    // name of its own (register.spool-UUID.replay), so that a record another program in this
    // directory spools meanwhile goes to a new spool and is not removed with this one; a file
    // moved aside by a replay that did not end (a crash, the store gone meanwhile) is replayed
    // first, and while that fails the spool is left where it is. A record the store refuses
    // (RefusedByStore) goes to register.rejected and the replay goes on; any other StoreError
    // leaves the files as they were.
    Replayed Replay(Store& store) const;

  private:
    const platform::Files& files_;
};

// A record still waiting for the register, and the file it waits in (register.spool, or a file a
// replay moved aside).
struct Waiting {
    Record record;
    std::string file;
    bool operator==(const Waiting&) const = default;
};
// The files that hold records waiting, in the order a replay takes them: the files moved aside,
// then register.spool. Only what Files finds under those exact names.
std::vector<std::string> SpoolFiles(const platform::Files& files);
// Every record waiting in those files, in that order, read without changing anything; a line
// that is no record is passed over (the replay keeps its file for it). A RunError when a file
// cannot be read.
std::vector<Waiting> WaitingRecords(const platform::Files& files);

}  // namespace vtr::reg
