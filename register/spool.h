#pragma once
// Records the register could not take wait in the spool, register.spool in the working
// directory: one JSON object a line, each line flushed to disk as it is added, written to the
// register at the next chance and then removed. A record's UUID makes a replay repeated after a
// crash add nothing. When the spool cannot be written either (a full disk, a read-only
// directory), Register keeps the records in memory, tries them again before each later
// operation, and hands back what is still unwritten at exit, so that nothing is lost without a
// word.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "register/record.h"
#include "register/store.h"

namespace vtr::reg {

constexpr const char* kSpoolFile = "register.spool";

// One record as a JSON object on one line (no newline at the end): every field by its column
// name, the numbers as numbers, a missing prefix or ident as null. Strings are byte strings:
// '"', '\', the control characters and every byte from 0x7F up are written as escapes (bytes
// 0x80-0xFF as \u0080-\u00FF), so the line is plain ASCII and any byte string comes back as it
// went.
std::string ToJsonLine(const Record& record);
// The record of such a line; nothing for a line that is no JSON object of that form or has no
// valid UUID. Keys it does not know are passed over; a \u escape above 00FF is read as UTF-8.
std::optional<Record> FromJsonLine(const std::string& line);

class Spool {
  public:
    explicit Spool(const platform::Files& files) : files_(files) {}
    // Adds the record, flushed to disk; a RunError (75, 57) when it cannot be written.
    void Add(const Record& record) const;
    bool Exists() const;

    struct Replayed {
        int records = 0;            // the lines handed to the store
        std::vector<int> badLines;  // line numbers that are no record: the spool is kept for them
        std::string keptFile;       // the file holding those lines
    };
    // Writes every spooled record to the store, then removes the spool, unless some line could
    // not be read (it is kept whole, to be looked at). The spool is first moved aside under a
    // name of its own (register.spool-UUID.replay), so that a record another program in this
    // directory spools meanwhile goes to a new spool and is not removed with this one; a file
    // moved aside by a replay that did not end (a crash, the store gone meanwhile) is replayed
    // first, and while that fails the spool is left where it is. A StoreError from the store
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

// The register as the programs use it: the store (opened again on each attempt while it cannot
// be), the spool behind it, and the records neither could take.
class Register {
  public:
    // Opens the store; throws StoreError when it cannot.
    using Opener = std::function<std::unique_ptr<Store>()>;
    // Tries to open the store and to replay the spool at once; Problem() says what failed.
    Register(Opener open, const platform::Files& files);

    enum class Kept { kStored, kSpooled, kInMemory };
    struct Outcome {
        Kept kept = Kept::kStored;
        std::string reason;  // why the store did not take it (and the spool, if neither)
    };
    // Tries again what is waiting, then writes the record (a UUID is given to one without).
    Outcome Write(Record record);
    // Writes the records kept in memory and the spool to the store where it takes them now (to
    // the spool where only that works).
    void Retry();
    // The last attempt's failure, empty when the store took everything: for the message at
    // start-up and after an operation.
    const std::string& Problem() const { return problem_; }
    size_t InMemory() const { return pending_.size(); }
    // The store, for the questions the programs ask of the register (who holds an ident): what
    // is waiting is tried first, so that the answer counts it; null when the store cannot be
    // opened (Problem() says why).
    Store* Current() {
        Retry();
        return store_.get();
    }
    // At exit: tries once more, and returns the records still unwritten as JSON lines (each
    // with its newline), for standard error; empty when there are none.
    std::string Close();

  private:
    bool StoreOpen();
    // To the store, else the spool; false when neither took it.
    bool Put(const Record& record, Outcome& outcome);

    Opener open_;
    Spool spool_;
    std::unique_ptr<Store> store_;
    std::vector<Record> pending_;
    std::string problem_;
};

}  // namespace vtr::reg
