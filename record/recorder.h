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
#include "platform/files.h"
#include "record/ident-answers.h"
#include "record/record.h"
#include "record/sha256.h"

namespace vtr::frame {

class Recorder {
  public:
    virtual ~Recorder() = default;
    // Writes the record; why the register did not take it (it waits in the spool, or in
    // memory), empty when it did.
    virtual std::string Write(const reg::Record& record) = 0;
    // Why the register could not be opened or written last, empty when all is well.
    virtual std::string Problem() const = 0;
    // At start-up: when the register keeps a clock of its own for claims (a server's) and the
    // bench's clock (`benchNowMs`) is more than 5 seconds off it, the mistake naming both
    // times; else empty.
    virtual std::string ClockProblem(int64_t /*benchNowMs*/) { return ""; }
    // At start-up, in place of the problem: what the operator is to do about the register (its
    // schema is missing or old: the administrator's set-up), as the whole mistake text; else
    // empty.
    virtual std::string Notice() const { return ""; }

    // Never two radios with one ident: what a programming run asks before it sends B.
    // Claims the ident for the radio about to be sent it (`serial`, empty when unknown) in the
    // same transaction as the check, so that two benches sending one ident at the same time
    // can never both have it: nothing is claimed when another radio holds it (any radio, for
    // an unknown serial) or another bench claimed it within the last 10 minutes, unless
    // `force` (the operator said to program anyway).
    virtual reg::IdentClaimAnswer Claim(const reg::IdentKey& key, const std::string& serial,
                                        const std::string& bench, int64_t nowMs, bool force) = 0;
    // Ends a claim when the run is over. The record's write ends its claim (the claim's id is
    // the record's UUID) in the same transaction; this ends one whose record did not reach the
    // store, when B never left the port (`bSent` false). A claim whose B was sent stays until
    // its record is there: when it runs out first it holds the ident for that radio, outcome
    // unknown. Nothing for "".
    virtual void EndClaim(const std::string& claimId, bool bSent) = 0;
    // The first ident from key.ident up (at most 32767) that no radio but `serial` holds and no
    // bench claims, and how many it passed over; key.ident itself when the register cannot say.
    virtual reg::FreeIdent NextFreeIdent(const reg::IdentKey& key, const std::string& serial,
                                         int64_t nowMs) = 0;
    // Before the next radio of a series: a register lost since the last radio (the server
    // restarted, the connection gone) reached again, with short waits on `clock` between the
    // tries; false when it does not answer by then (records then wait in the spool). A
    // register with nothing to reach answers true at once.
    virtual bool Reach(platform::Clock& /*clock*/) { return true; }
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

  private:
    RecordBook& book_;
    bool finished_ = false;
};

// The contents of a file as they are on disk, for a record, read aside: through a Files of its
// own, so that what the program last saw of the file (asked about before a save replaces a file
// changed on disk) stays as it was. Nothing when it is not there or cannot be read.
std::optional<std::string> ReadAside(const platform::Files& files, const std::string& name);

// A download names the list file it sent from as the record's fleet file; its SHA-256 only
// when the list sent is what the file on disk holds (`parse` reads it), not when the list was
// changed since or never saved.
template <class List, class Parse>
void NameSentFile(Recording& recording, const platform::Files& files, const std::string& name,
                  const List& sent, Parse parse) {
    if (!recording.On()) return;
    recording.record.fleetFile = name;
    std::optional<std::string> contents = ReadAside(files, name);
    if (!contents) return;
    try {
        if (parse(*contents) == sent) recording.record.fleetSha256 = Sha256Hex(*contents);
    } catch (const RunError&) {
        // A file that no longer reads names nothing the list was sent from.
    }
}

// "Register not written - reason".
std::string RegisterNotWrittenText(const std::string& reason);
// The record's result for a run-time error: "port error N".
std::string PortErrorResult(const RunError& error);

// For the error handlers, after the error's text was shown: writes the record of the operation
// that the error ended, and tells when the register did not take it.
void FinishInterrupted(RecordBook& book, const RunError& error, const std::string& shown);
// At start-up: one mistake when the register could not be opened, naming the file or server;
// one when the bench's clock is off the register server's.
void TellRegisterProblem(RecordBook& book, const platform::Clock& clock);
// "Clock off: bench 22/12/26 10:30:03, register server 02/01/27 09:20:00 UTC".
std::string ClockOffText(int64_t benchMs, int64_t serverMs);
// The bench's clock may be this far off the register server's.
constexpr int64_t kClockToleranceMs = 5000;

}  // namespace vtr::frame
