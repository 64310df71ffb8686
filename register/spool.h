#pragma once
// Records the register could not take wait in the spool, register.spool in the working
// directory: one JSON object a line, each line flushed to disk as it is added, written to the
// register at the next chance and then removed. A record's UUID makes a replay repeated after a
// crash add nothing. When the spool cannot be written either (a full disk, a read-only
// directory), Register keeps the records in memory, tries them again before each later
// operation, and hands back what is still unwritten at exit, so that nothing is lost without a
// word.
//
// A record the store refuses while it takes others (a value it cannot hold) would stop every
// later replay at the same place: it is set aside, whole, in register.rejected (JSON lines of the
// same form, to be looked at), and the rest goes on. The spool and the files beside it are only
// ever regular files: a FIFO or link of that name is never waited on or written through.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "record/record.h"
#include "register/store.h"

namespace vtr::reg {

constexpr const char* kSpoolFile = "register.spool";
constexpr const char* kRejectedFile = "register.rejected";

// One record as a JSON object on one line (no newline at the end): every field by its column
// name, the numbers as numbers, a missing prefix or ident as null. Strings are byte strings:
// '"', '\', the control characters and every byte from 0x7F up are written as escapes (bytes
// 0x80-0xFF as \u0080-\u00FF), so the line is plain ASCII and any byte string comes back as it
// went.
std::string ToJsonLine(const Record& record);
// The record of such a line; nothing for a line that is no JSON object of that form or has no
// valid UUID. Keys it does not know are passed over; a \u escape above 00FF is read as UTF-8.
std::optional<Record> FromJsonLine(const std::string& line);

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

// The register as the programs use it: the store (opened again on each attempt while it cannot
// be), the spool behind it, and the records neither could take.
class Register {
  public:
    // Opens the store; throws StoreError when it cannot.
    using Opener = std::function<std::unique_ptr<Store>()>;
    // Tries to open the store and to replay the spool at once; Problem() says what failed.
    Register(Opener open, const platform::Files& files);

    // kRejected: the store refused the record itself and it went to register.rejected.
    enum class Kept { kStored, kSpooled, kInMemory, kRejected };
    struct Outcome {
        Kept kept = Kept::kStored;
        std::string reason;  // why the store did not take it (and the spool, if neither)
        std::string brief;   // the same in a few words, for row 24 of the screens
        // Records waiting from before that the store refused meanwhile and that went to
        // register.rejected (not told yet); empty when there were none.
        std::string setAside;
    };
    // Tries again what is waiting, then writes the record (a UUID is given to one without).
    // A stop signal that ends a statement of the store's (Terminated) leaves the store alone
    // from then on: this record and every later one go to the spool, and Write, Retry and
    // Current unwind with Terminated once they have put them there.
    Outcome Write(Record record);
    // Writes the records kept in memory and the spool to the store where it takes them now (to
    // the spool where only that works).
    void Retry();
    // The last attempt's failure, empty when the store took everything: for the message at
    // start-up and after an operation.
    const std::string& Problem() const { return problem_; }
    // The store could not be opened last because another program held it locked.
    bool Busy() const { return busy_; }
    // The same in a few words ("server does not answer", "file damaged"), for the screens.
    const std::string& Reason() const { return reason_; }
    // Each problem's whole text as it comes up (at once with the one there is now), for the
    // trace and for standard error once the screen has ended.
    void TellProblemsTo(std::function<void(const std::string&)> tell);
    size_t InMemory() const { return pending_.size(); }
    // The store, for the questions the programs ask of the register (who holds an ident): what
    // is waiting is tried first, so that the answer counts it; null when the store cannot be
    // opened (Problem() says why).
    Store* Current() {
        Retry();
        return store_.get();
    }
    // At exit: tries once more, and returns the records still unwritten as JSON lines (each
    // with its newline), for standard error; empty when there are none. Never Terminated.
    std::string Close();

  private:
    bool StoreOpen();
    void SetProblem(std::string full, std::string brief);
    void TellProblem();
    void Stopped(int signal);
    void ThrowIfStopped() const;
    // To the store, else (a record the store refuses) register.rejected, else the spool; false
    // when none of them took it.
    bool Put(const Record& record, Outcome& outcome);

    // Tells of records set aside: in Problem(), and with the next Write's outcome.
    void NoteSetAside(const std::string& text);

    Opener open_;
    Spool spool_;
    std::unique_ptr<Store> store_;
    std::vector<Record> pending_;
    std::string problem_;
    std::string setAside_;  // set aside since the last Write told of it
    std::string reason_;
    std::function<void(const std::string&)> tell_;
    std::string told_;  // the last problem told, so that one that stays is told once
    int stoppedBy_ = 0;
    bool busy_ = false;  // the stop signal that ended a statement of the store's
};

}  // namespace vtr::reg
