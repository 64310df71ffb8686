// The PostgreSQL register: one server shared by the benches of a workshop. Every statement goes
// with its values as parameters. One connection per store; a connection the server dropped is
// opened again once before a statement is given up.
//
// The benches may connect as a role that only reads, adds records and claims (--register-setup,
// pg-setup.h): a record goes in without UPDATE on records, a stand-in is replaced through the
// schema's function (schema.h), and a role that may not create or upgrade the schema is told so
// (kNoSchema, SchemaAdvice) instead of failing on a statement it has no right to.
//
// No wait on the server is for ever where a bench waits for it: the check of an ident, the claim
// and the record's write each run in a transaction whose lock waits and statements give up after
// a bound (lock_timeout, statement_timeout), as a busy register (StoreError::Kind::kBusy); the
// look-ups of the histories have none, so that a long one is not cut. A stop signal ends any
// wait at once: the statement is cancelled on the server and the program unwinds (Terminated).
#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/errors.h"
#include "platform/stop-wait.h"
#include "register/claim-rule.h"
#include "register/pg-url.h"
#include "register/record-columns.h"
#include "register/schema.h"
#include "register/store.h"
#include "register/stored-form.h"
#include "register/uuid-range.h"

namespace vtr::reg {
namespace {

// How long a bench waits for another's lock or a slow statement: the check of an ident (and the
// claim it is part of) as long as the SQLite register's busy time-out, the record's write and the
// preparing of the schema a little longer.
constexpr int kCheckBoundMs = 2000;
constexpr int kWriteBoundMs = 3000;
// PostgreSQL's collation that compares text byte for byte, whatever the database's locale.
constexpr const char* kBytewise = "\"C\"";
// How many records the export takes from the server at a time.
constexpr int kExportRows = 500;
// After a cancel, how long the server is given to say it stopped the statement.
constexpr double kCancelAnswerSeconds = 2.0;

// Parameter types (the server's type OIDs), so that no statement depends on type inference.
constexpr Oid kText = 25;
constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

struct ConnFree {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Conn = std::unique_ptr<PGconn, ConnFree>;

struct OptionsFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

// One statement parameter: a text value, or NULL.
struct Param {
    Oid type;
    std::optional<std::string> value;
};

Param Text(const std::string& s) {
    return {kText, s};
}
Param Int4(std::optional<int> v) {
    return {kInt4, v ? std::optional<std::string>(std::to_string(*v)) : std::nullopt};
}
Param Int8(int64_t v) {
    return {kInt8, std::to_string(v)};
}
// A column's value as its parameter.
Param ValueOf(const std::string& s) {
    return Text(s);
}
Param ValueOf(int64_t v) {
    return Int8(v);
}
Param ValueOf(const std::optional<int>& v) {
    return Int4(v);
}
Param ValueOf(bool mark) {
    return Int4(mark ? 1 : 0);
}

class PgStore : public Store, private RuleTables {
  public:
    explicit PgStore(const std::string& url) : secrets_(SecretsOf(url)), where_(DescribeUrl(url)) {
        char* error = nullptr;
        if (!Options(PQconninfoParse(url.c_str(), &error))) {
            const std::string why = error ? Clean(error, secrets_) : "out of memory";
            PQfreemem(error);
            throw StoreError(where_ + ": the URL does not parse: " + why, StoreError::Kind::kFailed,
                             "register URL not readable");
        }
        // Defaults first, the URL after: whatever the URL says wins (expand_dbname). Over TCP,
        // keepalives find a network gone in the middle of a statement within about 20 s.
        const char* keys[] = {"connect_timeout",
                              "client_encoding",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "dbname",
                              nullptr};
        const char* values[] = {"2", "UTF8", "10", "3", "3", url.c_str(), nullptr};
        conn_.reset(PQconnectdbParams(keys, values, 1));
        if (!conn_) throw StoreError(where_ + ": out of memory");
        if (PQstatus(conn_.get()) != CONNECTION_OK) ConnectFailed(where_ + ": cannot connect: ");
        // A notice (a server's warning) would go to standard error, over the screen.
        PQsetNoticeProcessor(
            conn_.get(), [](void*, const char*) {}, nullptr);
        where_ = Describe(PQdb(conn_.get()), PQhost(conn_.get()), PQport(conn_.get()),
                          PQuser(conn_.get()));
        Prepare();
    }

    void Write(const Record& record) override {
        const Record r = ToStored(record);
        const std::string what = "writing a record";
        Begin(what, "BEGIN", kWriteBoundMs);
        try {
            std::vector<Param> values;
            ForEachColumn(r, [&](const RecordColumn&, const auto& value) {
                values.push_back(ValueOf(value));
            });
            // A role without UPDATE on records (the benches') needs none of it here.
            Result added = Exec(what, sql::kInsertNew, values);
            if (std::string_view(PQcmdTuples(added.get())) == "0") ReplaceStandIn(what, r, values);
            // The record holds what its claim held: the claim ends with it.
            Exec(what, sql::kClaimEnd, {Text(r.uuid)});
            Commit(what);
        } catch (...) {
            Rollback();
            throw;
        }
    }

    std::vector<Record> Newest(int limit) override {
        if (limit <= 0) return {};
        return Records("reading the newest records", sql::kNewest, {Int4(limit)});
    }

    std::vector<Record> BySerial(const std::string& serial) override {
        return Records("reading the history of serial " + serial, sql::kBySerial,
                       {Text(StoredText(serial))});
    }

    std::vector<Record> ByIdent(int prefix, int ident) override {
        return Records("reading the history of an ident", sql::kByIdent,
                       {Int4(prefix), Int4(ident)});
    }

    std::vector<Record> ByUuidPrefix(const std::string& prefix, int limit) override {
        if (limit <= 0) return {};
        static const std::string byPrefix = sql::Dialect(sql::kByUuidPrefix, kBytewise);
        static const std::string from = sql::Dialect(sql::kByUuidFrom, kBytewise);
        if (const std::optional<std::string> end = PrefixEnd(prefix))
            return Records("looking up record " + prefix, byPrefix,
                           {Text(prefix), Text(*end), Int4(limit)});
        return Records("looking up record " + prefix, from, {Text(prefix), Int4(limit)});
    }

    void ForEachOldestFirst(const std::function<void(const Record&)>& each) override {
        // Through a cursor in one snapshot, a batch of rows at a time: the server's answer is
        // never the whole register. No time bound: a long export is not cut.
        const std::string what = "reading every record";
        Exec(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        inTransaction_ = true;
        try {
            Exec(what, std::string("DECLARE vtr_export NO SCROLL CURSOR FOR ") + sql::kOldestFirst);
            const std::string fetch = "FETCH " + std::to_string(kExportRows) + " FROM vtr_export";
            for (;;) {
                Result rows = Exec(what, fetch);
                const int n = PQntuples(rows.get());
                for (int row = 0; row < n; ++row) each(RecordAt(rows.get(), row, 0));
                if (n < kExportRows) break;
            }
            Commit(what);
        } catch (...) {
            Rollback();
            throw;
        }
    }

    std::optional<IdentHolder> HolderOf(const std::string& networkName, int prefix,
                                        int ident) override {
        const std::string what = "looking up the holder of an ident";
        // One snapshot for the whole look-up, as one read transaction.
        Begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", kCheckBoundMs);
        try {
            what_ = what;
            std::optional<IdentHolder> holder =
                FindInTheWay(*this, IdentKey{networkName, prefix, ident}, "", "", 0).holder;
            Commit(what);
            return holder;
        } catch (...) {
            Rollback();
            throw;
        }
    }

    ClaimAnswer Claim(const ClaimRequest& q) override {
        // A serializable transaction: when another bench's claim, or a record that makes a
        // holder, is written between what this one read and its commit, the server fails one
        // of the two (a serialization failure, or a deadlock) and it starts again, reading
        // what the other wrote. Each such failure means another bench got through; the bound
        // is only against a server that keeps failing.
        constexpr int kAttempts = 50;
        const std::string what = "claiming ident " + std::to_string(q.prefix) + "/" +
                                 std::to_string(q.ident) + " of " + q.networkName;
        for (int attempt = 1;; ++attempt) {
            try {
                return ClaimOnce(q, what);
            } catch (const Conflict&) {
                if (attempt == kAttempts)
                    throw StoreError(where_ + ": " + what + ": still in conflict with other " +
                                         "benches after " + std::to_string(kAttempts) + " attempts",
                                     StoreError::Kind::kBusy, "in conflict with other benches");
            }
        }
    }

    void Release(const std::string& claimId) override {
        Exec("releasing a claim", sql::kClaimEnd, {Text(claimId)});
    }
    void Confirm(const std::string& claimId) override { Release(claimId); }

    FreeIdent NextFreeIdent(const std::string& networkName, int prefix, int fromIdent,
                            const std::string& serial, const std::string& claimId,
                            int64_t) override {
        const std::string what = "looking for a free ident";
        // One snapshot for the whole search, as one read transaction; each statement of it is a
        // check and has the check's bound.
        Begin(what, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", kCheckBoundMs);
        try {
            what_ = what;
            FreeIdent free = FindFreeIdent(*this, IdentKey{networkName, prefix, fromIdent}, serial,
                                           claimId, ServerNow(what));
            Commit(what);
            return free;
        } catch (...) {
            Rollback();
            throw;
        }
    }

    std::optional<int64_t> ClockMs() override { return ServerNow("reading the server's clock"); }

    // A statement that reads nothing: a connection the server dropped is opened again (Exec),
    // and one that gives no answer within the check's bound (the network gone) is given up.
    void CheckReachable() override {
        const std::string what = "checking the connection";
        answerBound_ = kCheckBoundMs / 1000.0;
        try {
            Exec(what, "SELECT 1");
        } catch (...) {
            answerBound_ = -1;
            throw;
        }
        answerBound_ = -1;
    }

    std::string Where() const override { return where_; }
    std::string SchemaAdvice() const override { return advice_; }

  private:
    // The record's UUID is there already: when what is there is a stand-in, the record takes
    // its place (schema.h); else it adds nothing.
    void ReplaceStandIn(const std::string& what, const Record& r,
                        const std::vector<Param>& values) {
        if (version_ >= 4) {
            Exec(what, sql::kReplaceStandIn, values);
            return;
        }
        Result standIn = Exec(what, sql::kIsStandIn, {Text(r.uuid)});
        if (std::string_view(PQgetvalue(standIn.get(), 0, 0)) != "0")
            Exec(what, sql::kInsert, values);
    }

    // A transaction the server failed for the sake of another one: to be run again.
    struct Conflict {};

    // What the holder rule reads, within the caller's transaction.
    std::vector<Row> OfIdent(const IdentKey& key, int64_t beforeId, int limit) override {
        return Rows(sql::kRowsOfIdent,
                    {Text(StoredText(key.networkName)), Int4(key.prefix), Int4(key.ident),
                     Int8(beforeId > 0 ? beforeId : sql::kFromNewest), Int4(limit)});
    }
    std::vector<Row> OfRadio(const std::string& serial, int64_t beforeId, int limit) override {
        return Rows(sql::kRowsOfRadio,
                    {Text(StoredText(serial)), Int8(beforeId > 0 ? beforeId : sql::kFromNewest),
                     Int4(limit)});
    }
    std::vector<Row> Rows(const char* statement, const std::vector<Param>& params) {
        Result res = Exec(what_, statement, params);
        std::vector<Row> out;
        for (int row = 0; row < PQntuples(res.get()); ++row)
            out.push_back(Row{ToInt64(PQgetvalue(res.get(), row, 0)), RecordAt(res.get(), row, 1)});
        return out;
    }

    std::optional<Claimant> ClaimOn(const IdentKey& key) override {
        Result claim = Exec(what_, sql::kClaimOf,
                            {Text(StoredText(key.networkName)), Int4(key.prefix), Int4(key.ident)});
        if (PQntuples(claim.get()) == 0) return std::nullopt;
        return Claimant{PQgetvalue(claim.get(), 0, 0), ShownText(PQgetvalue(claim.get(), 0, 1)),
                        PQgetvalue(claim.get(), 0, 2), ToInt64(PQgetvalue(claim.get(), 0, 3))};
    }

    bool WriteClaim(const ClaimRequest& q, int64_t nowMs) override {
        std::vector<Param> row = {Text(q.claimId), Text(StoredText(q.networkName)), Int4(q.prefix),
                                  Int4(q.ident),   Text(StoredText(q.serial)),      Text(q.bench),
                                  Int8(nowMs)};
        if (!q.force) row.push_back(Int8(nowMs - kClaimLifetimeMs));
        Result written = Exec(what_, q.force ? sql::kClaimForce : sql::kClaimInsert, row);
        return std::string_view(PQcmdTuples(written.get())) == "1";
    }

    // The server's clock (UTC, milliseconds since 1970), read in the statement.
    int64_t ServerNow(const std::string& what) {
        Result now = Exec(what, "SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint");
        return ToInt64(PQgetvalue(now.get(), 0, 0));
    }

    // Claims that ran out (made at or before `nowMs` less their lifetime) with no record of
    // their run become their run's stand-in record.
    void TurnExpiredClaimsIntoHolds(const std::string& what, int64_t nowMs) {
        const int64_t expired = nowMs - kClaimLifetimeMs;
        Exec(what, sql::kExpiredToRecords, {Int8(expired)});
        Exec(what, sql::kDropExpiredClaims, {Int8(expired)});
    }

    ClaimAnswer ClaimOnce(const ClaimRequest& q, const std::string& what) {
        Begin(what, "BEGIN ISOLATION LEVEL SERIALIZABLE", kCheckBoundMs);
        conflictsRetry_ = true;
        try {
            what_ = what;
            // The server's clock decides for claims: the benches' clocks may be anywhere.
            const int64_t now = ServerNow(what);
            TurnExpiredClaimsIntoHolds(what, now);
            ClaimAnswer answer = DecideClaim(*this, q, now);
            Commit(what);
            conflictsRetry_ = false;
            return answer;
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Opens a transaction (`begin` is its BEGIN statement) in which every wait for a lock gives
    // up after `boundMs`, and every statement a little after (so that a lock in the way is told
    // as such): the server's time-outs, set for this transaction only.
    void Begin(const std::string& what, const char* begin, int boundMs) {
        constexpr int kStatementOverLockMs = 250;
        Exec(what, begin);
        inTransaction_ = true;
        try {
            Exec(what,
                 "SELECT set_config('lock_timeout', $1, true), "
                 "set_config('statement_timeout', $2, true)",
                 {Text(std::to_string(boundMs) + "ms"),
                  Text(std::to_string(boundMs + kStatementOverLockMs) + "ms")});
        } catch (...) {
            Rollback();
            throw;
        }
    }

    void Commit(const std::string& what) {
        Exec(what, "COMMIT");
        inTransaction_ = false;
    }

    void Rollback() {
        // A connection whose statement did not end after its cancel cannot take another one.
        if (!abandoned_ && PQstatus(conn_.get()) == CONNECTION_OK)
            Result(PQexec(conn_.get(), "ROLLBACK"));
        inTransaction_ = false;
        conflictsRetry_ = false;
    }

    std::string ConnError() const { return Clean(PQerrorMessage(conn_.get()), secrets_); }

    // A connection that could not be made (or made again): the server cannot be reached.
    [[noreturn]] void ConnectFailed(const std::string& head) const {
        throw ConnectFailure(head, ConnError());
    }

    [[noreturn]] void Fail(const std::string& what, const PGresult* res) const {
        const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const std::string text =
            where_ + ": " + what + ": " + (primary ? Clean(primary, secrets_) : ConnError());
        // No answer at all, or the connection gone with it: the server cannot be reached.
        if (!state || PQstatus(conn_.get()) != CONNECTION_OK)
            throw StoreError(text, StoreError::Kind::kUnreachable, "connection lost");
        const Classified is = ClassifyState(state);
        throw StoreError(text, is.kind, is.reason);
    }

    // A statement with parameters (the store's reads and writes, also those of a claim or of the
    // search of a free ident, in their transactions) is prepared once per connection and then
    // only executed: parsing and planning it again at each call would be most of its time, and
    // planning the holder's statement takes longer than running it. A prepared statement stays
    // when a transaction is rolled back; a connection opened again starts with none prepared.
    Result Run(const std::string& sql, const std::vector<Param>& params) {
        std::vector<Oid> types;
        std::vector<const char*> values;
        for (const Param& p : params) {
            types.push_back(p.type);
            values.push_back(p.value ? p.value->c_str() : nullptr);
        }
        const int count = static_cast<int>(params.size());
        if (params.empty())
            return Answer(PQsendQueryParams(conn_.get(), sql.c_str(), count, types.data(),
                                            values.data(), nullptr, nullptr, 0));
        auto found = prepared_.find(sql);
        if (found == prepared_.end()) {
            const std::string name = "vtr_" + std::to_string(prepared_.size());
            Result made =
                Answer(PQsendPrepare(conn_.get(), name.c_str(), sql.c_str(), count, types.data()));
            if (!Ok(made.get())) return made;
            found = prepared_.emplace(sql, name).first;
        }
        return Answer(PQsendQueryPrepared(conn_.get(), found->second.c_str(), count, values.data(),
                                          nullptr, nullptr, 0));
    }

    // The answer to the statement just sent (`sent` is what the send returned), as PQexec
    // would give it: the last result, the first failure kept. libpq waits for the server by
    // itself and goes back to its wait when a signal interrupts it, so the wait is done here,
    // where a stop signal ends it: the statement is cancelled, and the program unwinds.
    Result Answer(int sent) {
        if (!sent) return nullptr;  // nothing went out: PQerrorMessage says why
        PGconn* c = conn_.get();
        Result answer;
        for (;;) {
            while (PQisBusy(c)) {
                const platform::DescriptorWait w =
                    platform::WaitToRead(PQsocket(c), answerBound_, true);
                if (w == platform::DescriptorWait::kStopped) Stopped();
                if (w == platform::DescriptorWait::kTimedOut) {
                    // No answer within the bound: the connection is opened anew next time.
                    abandoned_ = true;
                    throw StoreError(where_ + ": no answer within " +
                                         std::to_string(kCheckBoundMs / 1000) + " s",
                                     StoreError::Kind::kUnreachable, "server does not answer");
                }
                if (!PQconsumeInput(c)) break;  // the connection failed: the result says so
            }
            PGresult* r = PQgetResult(c);
            if (!r) return answer;
            if (!answer || Ok(answer.get()))
                answer.reset(r);
            else
                PQclear(r);
        }
    }

    // A stop signal came while the server worked on a statement: it is cancelled there (a lock
    // it waits for is given up), its answer taken, and the program unwinds as for that signal.
    [[noreturn]] void Stopped() {
        const int sig = platform::CaughtStopSignal();
        PGconn* c = conn_.get();
        if (PGcancel* cancel = PQgetCancel(c)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        // The server's answer to the cancelled statement, so that the connection can go on.
        while (PQisBusy(c) && !abandoned_) {
            if (platform::WaitToRead(PQsocket(c), kCancelAnswerSeconds, false) !=
                    platform::DescriptorWait::kReady ||
                !PQconsumeInput(c))
                abandoned_ = true;
        }
        if (!abandoned_)
            while (PGresult* r = PQgetResult(c)) PQclear(r);
        throw Terminated(sig);
    }

    static bool Ok(const PGresult* res) {
        const ExecStatusType s = PQresultStatus(res);
        return res && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK);
    }

    // One statement. Outside a transaction, when the connection was lost (the server restarted,
    // an idle connection cut), it is opened again and the statement sent once more: every
    // statement here may be repeated without harm. Inside one, a lost connection is a failure.
    Result Exec(const std::string& what, const std::string& sql,
                const std::vector<Param>& params = {}) {
        if (abandoned_ && inTransaction_)
            throw StoreError(where_ + ": " + what + ": the connection was given up",
                             StoreError::Kind::kUnreachable, "connection lost");
        if (!inTransaction_ && (abandoned_ || PQstatus(conn_.get()) != CONNECTION_OK))
            Reconnect(what);
        Result res = Run(sql, params);
        if (!inTransaction_ && !Ok(res.get()) && PQstatus(conn_.get()) != CONNECTION_OK) {
            Reconnect(what);
            res = Run(sql, params);
        }
        if (!Ok(res.get())) {
            const char* state = res ? PQresultErrorField(res.get(), PG_DIAG_SQLSTATE) : nullptr;
            // A serialization failure, a deadlock, a unique key another transaction took first.
            if (conflictsRetry_ && state &&
                (std::string_view(state) == "40001" || std::string_view(state) == "40P01" ||
                 std::string_view(state) == "23505"))
                throw Conflict{};
            Fail(what, res.get());
        }
        return res;
    }

    void Reconnect(const std::string& what) {
        prepared_.clear();
        abandoned_ = false;
        PQreset(conn_.get());
        if (PQstatus(conn_.get()) != CONNECTION_OK)
            ConnectFailed(where_ + ": " + what + ": cannot connect: ");
    }

    // Creates the schema on first use, in one transaction, brings an older one up to date in
    // the same way, and refuses one this program does not know. The advisory lock keeps two
    // programs starting on an empty database at once from both creating it. A role that may
    // not create the schema (a bench's, where the administrator has not run --register-setup)
    // is refused as kNoSchema; one that may not upgrade it writes what the older schema takes
    // (version 3 at least) and says so in SchemaAdvice.
    void Prepare() {
        const std::string what = "preparing the register";
        Begin(what, "BEGIN", kWriteBoundMs);
        try {
            Exec(what, "SELECT pg_advisory_xact_lock(7410523)");
            Result exists = Exec(what, "SELECT to_regclass('schema_version') IS NOT NULL");
            if (std::string_view(PQgetvalue(exists.get(), 0, 0)) == "t")
                Upgrade(what);
            else
                Create(what);
            Commit(what);
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Whether the statement (one boolean) says yes.
    bool Yes(const std::string& what, const char* statement) {
        Result r = Exec(what, statement);
        return std::string_view(PQgetvalue(r.get(), 0, 0)) == "t";
    }

    std::string User() const { return PQuser(conn_.get()); }

    void Create(const std::string& what) {
        if (!Yes(what, "SELECT coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)"))
            throw StoreError(where_ + ": the register has no schema, and " + User() +
                                 " may not create it: its administrator runs --register-setup",
                             StoreError::Kind::kNoSchema, "no schema");
        Exec(what, sql::kVersionTable);
        std::string table = sql::kRecordsTable;
        table.replace(table.find("%ID%"), 4, "BIGSERIAL PRIMARY KEY");
        Exec(what, table);
        for (const char* index : sql::kIndexes) Exec(what, index);
        for (const char* statement : sql::kUpgradeTo2) Exec(what, statement);
        for (const char* statement : sql::kUpgradeTo3) Exec(what, statement);
        UpgradeTo4(what);
        Exec(what, sql::kSetVersion, {Int4(sql::kSchemaVersion)});
    }

    void UpgradeTo4(const std::string& what) {
        for (const char* statement : sql::kIndexesOf4)
            Exec(what, sql::Dialect(statement, kBytewise));
        for (const char* statement : sql::kAppendOnlyPostgres) Exec(what, statement);
    }

    void Upgrade(const std::string& what) {
        Result v = Exec(what, sql::kReadVersion);
        if (PQgetisnull(v.get(), 0, 0))
            throw StoreError(where_ + ": the schema_version table is empty",
                             StoreError::Kind::kFailed, "no schema version");
        const int64_t version = ToInt64(PQgetvalue(v.get(), 0, 0));
        if (version > sql::kSchemaVersion)
            throw StoreError(where_ + ": the register has schema version " +
                                 std::to_string(version) + ", newer than this program knows (" +
                                 std::to_string(sql::kSchemaVersion) + ")",
                             StoreError::Kind::kFailed, "schema newer than program");
        if (version < 1)
            throw StoreError(where_ + ": the register has schema version " +
                                 std::to_string(version) + ", which this program does not know",
                             StoreError::Kind::kFailed, "schema unknown");
        version_ = static_cast<int>(version);
        if (version == sql::kSchemaVersion) return;
        // An upgrade changes the tables: their owner's (or a member's) and CREATE in the schema.
        if (!Yes(what,
                 "SELECT coalesce((SELECT pg_has_role(c.relowner, 'USAGE') AND"
                 " has_schema_privilege(c.relnamespace, 'CREATE') FROM pg_class c"
                 " WHERE c.oid = to_regclass('records')), false)")) {
            const std::string older = "the register's schema is version " +
                                      std::to_string(version) + ", older than this program's " +
                                      std::to_string(sql::kSchemaVersion) + ", and " + User() +
                                      " may not upgrade it";
            if (version < 3)
                throw StoreError(
                    where_ + ": " + older + ": its administrator runs --register-setup",
                    StoreError::Kind::kNoSchema, "old schema");
            advice_ = where_ + ": " + older + "; records are written as version " +
                      std::to_string(version) +
                      " takes them until its administrator runs --register-setup";
            return;
        }
        if (version < 2)
            for (const char* statement : sql::kUpgradeTo2) Exec(what, statement);
        if (version < 3) {
            for (const char* statement : sql::kUpgradeTo3) Exec(what, statement);
            Recode(what);
        }
        if (version < 4) UpgradeTo4(what);
        Exec(what, sql::kUpdateVersion, {Int4(sql::kSchemaVersion)});
        version_ = sql::kSchemaVersion;
    }

    static int64_t ToInt64(const char* s) {
        int64_t v = 0;
        std::from_chars(s, s + std::char_traits<char>::length(s), v);
        return v;
    }

    // The byte fields and texts of the records an older program wrote, in the stored form.
    void Recode(const std::string& what) {
        for (int64_t after = 0;;) {
            Result rows = Exec(what, sql::kRecodeRows, {Int8(after)});
            const int n = PQntuples(rows.get());
            if (n == 0) return;
            for (int row = 0; row < n; ++row) {
                after = ToInt64(PQgetvalue(rows.get(), row, 0));
                std::vector<Param> values;
                for (int c = 1; c <= 9; ++c) {
                    const std::string v = PQgetvalue(rows.get(), row, c);
                    values.push_back(Text(c >= 6 && c <= 8 ? HexOfBytes(v) : StoredText(v)));
                }
                values.push_back(Int8(after));
                Exec(what, sql::kRecodeRow, values);
            }
        }
    }

    // The record in the row's columns from `col` on, in the order of the table of columns.
    static Record RecordAt(const PGresult* r, int row, int col) {
        Record rec;
        ForEachColumn(rec, [&](const RecordColumn&, auto& value) {
            const int c = col++;
            const char* v = PQgetvalue(r, row, c);
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                value = v;
            else if constexpr (std::is_same_v<T, int64_t>)
                value = ToInt64(v);
            else if constexpr (std::is_same_v<T, bool>)
                value = !PQgetisnull(r, row, c) && ToInt64(v) != 0;
            else if (!PQgetisnull(r, row, c))
                value = static_cast<int>(ToInt64(v));
        });
        return FromStored(std::move(rec));
    }

    std::vector<Record> Records(const std::string& what, const std::string& sql,
                                const std::vector<Param>& params) {
        Result res = Exec(what, sql, params);
        std::vector<Record> out;
        for (int row = 0; row < PQntuples(res.get()); ++row)
            out.push_back(RecordAt(res.get(), row, 0));
        return out;
    }

    std::vector<std::string> secrets_;
    std::string where_;
    Conn conn_;
    bool inTransaction_ = false;
    std::string what_;             // what the rule's statements are part of, for their messages
    bool conflictsRetry_ = false;  // in a claim's transaction: a conflict starts it again
    bool abandoned_ = false;   // a cancelled statement never ended: the connection is opened anew
    double answerBound_ = -1;  // how long Answer waits for the server, in seconds (-1: no limit)
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name
    int version_ = sql::kSchemaVersion;  // the schema's, when older and not upgraded here
    std::string advice_;                 // SchemaAdvice()
};

}  // namespace

std::unique_ptr<Store> OpenPostgres(const std::string& url) {
    return std::make_unique<PgStore>(url);
}

}  // namespace vtr::reg
