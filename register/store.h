#pragma once
// Where the register keeps its records: one interface, two backends (an SQLite file, the
// default, and a PostgreSQL server shared by the benches of a workshop). Both keep the same
// versioned schema, created on first use, and pass one shared table of tests. Every statement
// is parameterised. A store never draws on the screen: a failure is a StoreError whose text
// names the file or server and says why (never a password).
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "record/record.h"
#include "register/holder-rule.h"

namespace vtr::reg {

class StoreError : public std::runtime_error {
  public:
    // What kind of failure it is, for a caller that must tell "the register is busy" or "it
    // cannot be reached" from other failures (an ident check must never take either as free).
    enum class Kind {
        kFailed,       // anything else: a damaged file, a refused statement, no schema
        kBusy,         // another program holds a lock past the time-out
        kUnreachable,  // the file or server cannot be reached at the moment
        // The register has no schema (or one too old to write) and this connection may not
        // make it: the administrator's --register-setup does.
        kNoSchema,
    };
    // `reason` is the same failure in a few words for row 24 of the screens ("server does not
    // answer", "file damaged"); what() is the whole text, for the trace and standard error.
    explicit StoreError(const std::string& what, Kind kind = Kind::kFailed, std::string reason = "")
        : std::runtime_error(what), kind_(kind), reason_(std::move(reason)) {}
    Kind kind() const { return kind_; }
    // The few words; by the kind when the store gave none.
    std::string reason() const {
        if (!reason_.empty()) return reason_;
        switch (kind_) {
            case Kind::kBusy:
                return "register busy";
            case Kind::kUnreachable:
                return "register unreachable";
            case Kind::kNoSchema:
                return "no schema";
            case Kind::kFailed:
                break;
        }
        return "register failed";
    }

  private:
    Kind kind_;
    std::string reason_;
};

// Claims: before a bench sends a radio its B block it claims the radio's (network name, prefix,
// ident), so that two benches (two programs on one SQLite file, or the benches on one
// PostgreSQL server) never give one ident to two radios. A claim not confirmed or released
// guards its ident this long after it was made, then counts no more.
constexpr int64_t kClaimLifetimeMs = 10 * 60 * 1000;
// The highest ident a radio takes.
constexpr int kMaxIdent = 32767;

struct ClaimRequest {
    std::string claimId;  // a UUID the caller makes for this claim (NewUuid)
    std::string networkName;
    int prefix = 0;
    int ident = 0;
    std::string serial;  // the radio's serial, empty when it gave none
    std::string bench;   // site.cfg `bench`, else the host name
    int64_t nowMs = 0;   // UTC, milliseconds since 1970 (a server's store takes its own clock)
    bool force = false;  // the operator chose to program anyway: claim whoever is in the way
};

// Another bench's claim, as the register keeps it.
struct Claimant {
    std::string claimId;
    std::string serial;  // the radio it claimed for, empty when unknown
    std::string bench;
    int64_t timeMs = 0;  // when it was made
    bool operator==(const Claimant&) const = default;
};

struct ClaimAnswer {
    bool claimed = false;  // the claim is written: send B, then Confirm (or Release)
    // Who is in the way (with `force`, who was overruled): another radio that holds the ident
    // (any holder at all when the request's serial is empty), and another claimant's live claim.
    std::optional<IdentHolder> holder;
    std::optional<Claimant> rival;
    bool operator==(const ClaimAnswer&) const = default;
};

class Store {
  public:
    virtual ~Store() = default;
    // Adds the record in one transaction; a record whose UUID is there already adds nothing.
    virtual void Write(const Record& record) = 0;
    // The newest records first, at most `limit`.
    virtual std::vector<Record> Newest(int limit) = 0;
    // Every record, oldest first, each handed to `each` as it is read: the register is never
    // held whole. All of them as they stood when the reading began; what `each` throws ends
    // the reading and goes on to the caller.
    virtual void ForEachOldestFirst(const std::function<void(const Record&)>& each) = 0;
    // The history of one radio (by serial) or of one ident (prefix/ident), newest first.
    virtual std::vector<Record> BySerial(const std::string& serial) = 0;
    virtual std::vector<Record> ByIdent(int prefix, int ident) = 0;
    // The records whose UUID begins with `prefix`, compared character for character (no
    // pattern: "%" and "_" are themselves), newest first, at most `limit`; none for an empty
    // prefix. A whole UUID finds its record; a caller asks for two to tell a unique prefix.
    virtual std::vector<Record> ByUuidPrefix(const std::string& prefix, int limit) = 0;
    // The current holder of (network name, prefix, ident): the serial of the newest run with B
    // accepted (BAccepted) that set it in a radio of known serial, as long as that serial's
    // newest such run still set it (a radio given another ident since holds this one no more).
    // Nothing when no radio holds it.
    virtual std::optional<IdentHolder> HolderOf(const std::string& networkName, int prefix,
                                                int ident) = 0;
    // Claims (network name, prefix, ident) for the radio, in one transaction. Nothing is written
    // when another radio holds it (HolderOf; for a radio of unknown serial, any holder) or
    // another claimant has a live claim on it, unless the request says `force`; the answer
    // names them. The same claimant claiming again renews its claim; an expired claim met on
    // the way is removed. Two claimants racing for one ident: one claims, the other is told
    // whose claim is in the way.
    virtual ClaimAnswer Claim(const ClaimRequest& request) = 0;
    // Ends a claim whose B block failed or was refused (every claim made with this id): the
    // ident is free again. An id that claims nothing is no error.
    virtual void Release(const std::string& claimId) = 0;
    // Ends a claim whose B block the radio accepted, after the run's record went to Write: from
    // now on the record makes the radio the holder. Never before Write: in between, neither the
    // claim nor the record would guard the ident.
    virtual void Confirm(const std::string& claimId) = 0;
    // For the consecutive ident: the first ident from `fromIdent` up to kMaxIdent that another
    // radio does not hold and another claimant (not `claimId`) has no live claim on, as Claim
    // would see it at `nowMs`. It claims nothing; one statement per ident looked at.
    virtual FreeIdent NextFreeIdent(const std::string& networkName, int prefix, int fromIdent,
                                    const std::string& serial, const std::string& claimId,
                                    int64_t nowMs) = 0;
    // The clock that decides for claims when it is the store's own (a server's: the benches'
    // clocks may be anywhere), UTC milliseconds since 1970; nothing when the caller's decides.
    virtual std::optional<int64_t> ClockMs() { return std::nullopt; }
    // Asks the store something that changes nothing, so that a connection lost since the last
    // statement (the server restarted, the backend ended, the network gone) is found out and
    // opened again; StoreError when it cannot be reached within a short bound. A file has no
    // connection: nothing to do.
    virtual void CheckReachable() {}
    // Where it is, for messages: the file name, or the server without its password.
    virtual std::string Where() const = 0;
    // When the register's schema is older than this program's and this connection could not
    // bring it up to date (it writes what the older schema takes): the whole text, naming the
    // version and --register-setup; else empty.
    virtual std::string SchemaAdvice() const { return ""; }
};

// The SQLite register in `file` (created with its schema when missing). StoreError when it
// cannot be opened, is damaged, or has a schema newer than this program knows.
std::unique_ptr<Store> OpenSqlite(const std::string& file);
std::unique_ptr<Store> OpenPostgres(const std::string& url);

}  // namespace vtr::reg
