#pragma once
// The register as the operations see it. Every operation that talks to a radio or unit makes
// one Recording: begun with the time, the bench, the program, the port and its device; filled
// in as the exchange goes (serial number, idents, payloads, images); finished with its result
// and the text the operator was shown. The register itself lives behind the Recorder interface
// (an SQLite file or a PostgreSQL server, with its spool); a program whose site.cfg says
// `register = off` has none, and then nothing is recorded.
//
// An operation that a run-time error ends leaves its record with the program's book; the error
// handler writes it with the error's number once the error has been shown. A record the
// register could not take is told at once ("Register not written - reason") after the
// operation's own result, so the operator always sees both.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "register/record.h"

namespace vtr::frame {

// The radio that holds an ident of a network, as the register knows it: its serial, and the
// time (UTC, milliseconds since 1970) of the oldest run of the unbroken series of its runs that
// set that ident.
struct IdentHolder {
    std::string serial;
    int64_t sinceMs = 0;
    bool operator==(const IdentHolder&) const = default;
};

class Recorder {
  public:
    virtual ~Recorder() = default;
    // Writes the record; why the register did not take it (it waits in the spool, or in
    // memory), empty when it did.
    virtual std::string Write(const reg::Record& record) = 0;
    // Why the register could not be opened or written last, empty when all is well.
    virtual std::string Problem() const = 0;

    // Never two radios with one ident: what a programming run asks before it sends B.
    // The radio holding (network name as B carries it, prefix, ident); nothing when no radio
    // does, and nothing when the register cannot say (its store cannot be opened or read): the
    // run then goes on unasked.
    virtual std::optional<IdentHolder> HolderOf(const std::string& networkName, int prefix,
                                                int ident) = 0;
    // Claims the ident for the radio about to be sent it (`serial`, empty when unknown), from
    // just before B until EndClaim, so that two benches sending one ident at the same time see
    // each other. Returns the claim's id; empty when no claim was taken (the register keeps no
    // claims, or cannot be reached), and the run then goes on as before.
    virtual std::string Claim(const std::string& networkName, int prefix, int ident,
                              const std::string& serial) = 0;
    // Ends a claim once B's reply is in: `bAccepted` when the radio took B (the run's record
    // then holds the ident), false when B failed or the run ended before it. Nothing for an
    // empty id.
    virtual void EndClaim(const std::string& claimId, bool bAccepted) = 0;
};

// What the records of one program run share.
struct RecordBook {
    RecordBook() = default;
    RecordBook(const RecordBook&) = delete;
    RecordBook& operator=(const RecordBook&) = delete;
    // Writes a record still left here (an operation ended by something other than a run-time
    // error, such as a signal) with the result "interrupted".
    ~RecordBook();

    Recorder* recorder = nullptr;  // none: nothing is recorded
    std::string program, version, bench;
    std::array<std::string, 4> devices;  // behind COM1-COM4
    // How the program shows a mistake (the frame's box, or engterm's own).
    std::function<void(const std::string&)> showMistake;
    // The record of an operation that an error ended, until the error handler writes it.
    std::optional<reg::Record> interrupted;

    bool On() const { return recorder != nullptr; }
};

class Recording {
  public:
    // `portOptions` is the option text the operation opens the port with ("COM2:9600,...").
    Recording(RecordBook& book, const platform::Clock& clock, std::string operation,
              const std::string& portOptions);
    // Unfinished (an error ends the operation): the record is left with the book.
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    bool On() const { return book_.On(); }
    reg::Record record;

    // Writes the record with its result and the text shown, then, when the register did not
    // take it, shows "Register not written - reason". Nothing when recording is off.
    void Finish(const std::string& result, const std::string& shown);
    // The same without a word on the screen; the reason, empty when the register took it.
    std::string FinishQuietly(const std::string& result, const std::string& shown);

  private:
    RecordBook& book_;
    bool finished_ = false;
};

// "Register not written - reason".
std::string RegisterNotWrittenText(const std::string& reason);
// The record's result for a run-time error: "port error N".
std::string PortErrorResult(const RunError& error);

// For the error handlers, after the error's text was shown: writes the record of the operation
// that the error ended, and tells when the register did not take it.
void FinishInterrupted(RecordBook& book, const RunError& error, const std::string& shown);
// At start-up: one mistake when the register could not be opened, naming the file or server.
void TellRegisterProblem(RecordBook& book);

}  // namespace vtr::frame
