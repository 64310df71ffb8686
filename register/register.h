#pragma once
// The register as the programs write to it: the store, opened again on each attempt while it
// cannot be, with the spool behind it (spool.h) for the records the store cannot take at the
// moment, and memory behind the spool for those neither can. What waits is tried again before
// each later write and at exit; what is still unwritten then is handed back as JSON lines, so
// that nothing is lost without a word.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "record/record.h"
#include "register/spool.h"
#include "register/store.h"

namespace vtr::reg {

// The register as the programs use it: the store (opened again on each attempt while it cannot
// be), the spool behind it, and the records neither could take.
class Register {
  public:
    // How long Reach goes on trying, and the waits between its tries.
    static constexpr double kReachSeconds = 2.0;
    static constexpr double kReachWaits[] = {0.25, 0.5, 1.0};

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
    // The store's SchemaAdvice when it was opened (told once through TellProblemsTo too).
    const std::string& Advice() const { return advice_; }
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
    // Before the next radio of a batch: the store reached again when it cannot be opened or its
    // connection was lost, a few tries with a short wait on `clock` between them (about 2 s in
    // all, never more than kReachSeconds and one try), then what waits written to it. False when
    // it does not answer by then; Problem() says why, and records go on waiting in the spool.
    bool Reach(platform::Clock& clock);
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
    std::string advice_;
    int stoppedBy_ = 0;         // the stop signal that ended a statement of the store's
    bool busy_ = false;         // the last attempt found the store locked by another program
    bool unreachable_ = false;  // the last attempt found the store out of reach
};

}  // namespace vtr::reg
