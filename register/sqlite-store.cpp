// The SQLite register: one file (register.db in the working directory by default) that the
// programs of one machine share. WAL mode lets one program read while another writes; a busy
// time-out makes a writer wait for another's transaction instead of failing at once. The schema
// is created in one transaction on first use, and an older one brought up to date the same
// way; a file with a newer schema, or one that is no database, is refused with its name. Every
// statement is prepared and bound.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "register/schema.h"
#include "register/store.h"

namespace vtr::reg {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// A failure of SQLite's as a StoreError: its kind and its few words for the screens, by the
// result code.
StoreError Failure(const std::string& text, int code) {
    using Kind = StoreError::Kind;
    struct Row {
        int code;
        Kind kind;
        const char* reason;
    };
    static constexpr Row kRows[] = {
        {SQLITE_BUSY, Kind::kBusy, "locked by another program"},
        {SQLITE_LOCKED, Kind::kBusy, "locked by another program"},
        {SQLITE_CANTOPEN, Kind::kUnreachable, "file cannot be opened"},
        {SQLITE_NOTADB, Kind::kFailed, "file damaged"},
        {SQLITE_CORRUPT, Kind::kFailed, "file damaged"},
        {SQLITE_FULL, Kind::kFailed, "disk full"},
        {SQLITE_READONLY, Kind::kFailed, "file is read-only"},
        {SQLITE_PERM, Kind::kFailed, "permission denied"},
        {SQLITE_IOERR, Kind::kFailed, "disk error"},
    };
    for (const Row& row : kRows)
        if ((code & 0xff) == row.code) return StoreError(text, row.kind, row.reason);
    return StoreError(text, Kind::kFailed, "statement refused");
}

// A prepared statement, finalised with its scope.
class Statement {
  public:
    Statement(sqlite3* db, const char* text, const std::string& where) : db_(db), where_(where) {
        if (sqlite3_prepare_v2(db, text, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, const std::string& value) {
        Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
    }
    void Bind(int index, int64_t value) { Check(sqlite3_bind_int64(stmt_, index, value)); }
    void Bind(int index, const std::optional<int>& value) {
        Check(value ? sqlite3_bind_int64(stmt_, index, *value) : sqlite3_bind_null(stmt_, index));
    }
    // True while there is a row.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
        return false;
    }
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const {
        const auto* p = sqlite3_column_text(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // Ready to run again, with new values bound.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::optional<int> OptionalInt(int column) const {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
        return static_cast<int>(sqlite3_column_int64(stmt_, column));
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() {
        throw Failure(where_ + ": " + sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    const std::string& where_;
};

Record ReadRecord(const Statement& s) {
    Record r;
    int c = 0;
    r.uuid = s.Text(c++);
    r.timeMs = s.Int(c++);
    for (std::string* field : {&r.bench, &r.program, &r.version, &r.port, &r.device, &r.operation,
                               &r.serial, &r.radioVersion})
        *field = s.Text(c++);
    r.prefix = s.OptionalInt(c++);
    r.ident = s.OptionalInt(c++);
    for (std::string* field :
         {&r.networkName, &r.fleetFile, &r.fleetSha256, &r.networkFile, &r.networkSha256,
          &r.payloads, &r.backup, &r.verify, &r.result, &r.shown})
        *field = s.Text(c++);
    return r;
}

class SqliteStore : public Store {
  public:
    explicit SqliteStore(const std::string& file) : file_(file) {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw Failure(file + ": " + why, rc);
        }
        try {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            Exec("PRAGMA foreign_keys = ON");
            // Also the first read of the file: one that is no database fails here.
            Exec("PRAGMA journal_mode = WAL");
            CreateSchema();
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStore() override {
        kept_.clear();  // finalised before the connection closes
        sqlite3_close(db_);
    }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void Write(const Record& r) override {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        Transaction t(*this);
        Statement s(db_, sql::kInsert, file_);
        int c = 1;
        s.Bind(c++, r.uuid);
        s.Bind(c++, r.timeMs);
        for (const std::string* field : {&r.bench, &r.program, &r.version, &r.port, &r.device,
                                         &r.operation, &r.serial, &r.radioVersion})
            s.Bind(c++, *field);
        s.Bind(c++, r.prefix);
        s.Bind(c++, r.ident);
        for (const std::string* field :
             {&r.networkName, &r.fleetFile, &r.fleetSha256, &r.networkFile, &r.networkSha256,
              &r.payloads, &r.backup, &r.verify, &r.result, &r.shown})
            s.Bind(c++, *field);
        s.Run();
        t.Commit();
    }

    std::vector<Record> Newest(int limit) override {
        Statement s(db_, sql::kNewest, file_);
        s.Bind(1, static_cast<int64_t>(limit < 0 ? 0 : limit));
        return All(s);
    }

    std::vector<Record> BySerial(const std::string& serial) override {
        Statement s(db_, sql::kBySerial, file_);
        s.Bind(1, serial);
        return All(s);
    }

    std::vector<Record> ByIdent(int prefix, int ident) override {
        Statement s(db_, sql::kByIdent, file_);
        s.Bind(1, static_cast<int64_t>(prefix));
        s.Bind(2, static_cast<int64_t>(ident));
        return All(s);
    }

    std::vector<Record> ByUuidPrefix(const std::string& prefix, int limit) override {
        Statement s(db_, sql::kByUuidPrefix, file_);
        s.Bind(1, prefix);
        s.Bind(2, static_cast<int64_t>(limit < 0 ? 0 : limit));
        return All(s);
    }

    std::optional<Holder> HolderOf(const std::string& networkName, int prefix, int ident) override {
        // One read transaction, so that a run written between the two queries cannot mix them.
        Transaction t(*this, "BEGIN");
        std::optional<Holder> holder = FindHolder(networkName, prefix, ident);
        t.Commit();
        return holder;
    }

    ClaimAnswer Claim(const ClaimRequest& q) override {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        // IMMEDIATE: the write lock from the start, so that what is read here is still so when
        // the claim is written; a second claimant waits for this one and then reads its claim.
        Transaction t(*this);
        const int64_t expired = q.nowMs - kClaimLifetimeMs;
        {
            Statement drop(db_, sql::kDropExpiredClaim, file_);
            BindKey(drop, q.networkName, q.prefix, q.ident);
            drop.Bind(4, expired);
            drop.Run();
        }
        ClaimAnswer answer;
        answer.rival = ClaimOf(q.networkName, q.prefix, q.ident);
        if (answer.rival && answer.rival->claimId == q.claimId) answer.rival.reset();
        answer.holder = FindHolder(q.networkName, q.prefix, q.ident);
        if (answer.holder && !q.serial.empty() && answer.holder->serial == q.serial)
            answer.holder.reset();
        if (q.force || (!answer.rival && !answer.holder)) {
            Statement s(db_, q.force ? sql::kClaimForce : sql::kClaimInsert, file_);
            s.Bind(1, q.claimId);
            s.Bind(2, q.networkName);
            s.Bind(3, static_cast<int64_t>(q.prefix));
            s.Bind(4, static_cast<int64_t>(q.ident));
            s.Bind(5, q.serial);
            s.Bind(6, q.bench);
            s.Bind(7, q.nowMs);
            if (!q.force) s.Bind(8, expired);
            s.Run();
            answer.claimed = sqlite3_changes(db_) == 1;
        }
        t.Commit();
        return answer;
    }

    void Release(const std::string& claimId) override { EndClaim(claimId); }
    void Confirm(const std::string& claimId) override { EndClaim(claimId); }

    FreeIdent NextFreeIdent(const std::string& networkName, int prefix, int fromIdent,
                            const std::string& serial, const std::string& claimId,
                            int64_t nowMs) override {
        // One read transaction: the whole search sees one state of the register.
        Transaction t(*this, "BEGIN");
        Statement s(db_, sql::kIdentTaken, file_);
        FreeIdent free;
        for (int ident = fromIdent; ident <= kMaxIdent; ++ident) {
            s.Reset();
            BindKey(s, networkName, prefix, ident);
            s.Bind(4, claimId);
            s.Bind(5, nowMs - kClaimLifetimeMs);
            if (!s.Step()) break;
            const bool held = !s.IsNull(0) && (serial.empty() || s.Text(0) != serial);
            if (!held && s.Int(1) == 0) {
                free.ident = ident;
                break;
            }
            ++free.skipped;
        }
        t.Commit();
        return free;
    }

    std::string Where() const override { return file_; }

  private:
    // A transaction rolled back unless committed. A write takes the write lock at once
    // (IMMEDIATE), so that waiting for another writer is the busy time-out's, never a
    // dead end between two readers that both want to write.
    class Transaction {
      public:
        explicit Transaction(SqliteStore& store, const char* begin = "BEGIN IMMEDIATE")
            : store_(store) {
            store_.Exec(begin);
        }
        ~Transaction() {
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit() {
            store_.Exec("COMMIT");
            done_ = true;
        }

      private:
        SqliteStore& store_;
        bool done_ = false;
    };

    void Exec(const char* text) {
        Statement s(db_, text, file_);
        s.Run();
    }

    static void BindKey(Statement& s, const std::string& networkName, int prefix, int ident) {
        s.Bind(1, networkName);
        s.Bind(2, static_cast<int64_t>(prefix));
        s.Bind(3, static_cast<int64_t>(ident));
    }

    // A statement prepared once for the connection and kept, for one whose preparing costs
    // more than running it; reset (its read ended, its values unbound) when `ResetAfter` goes.
    struct ResetAfter {
        Statement& s;
        ~ResetAfter() { s.Reset(); }
    };
    Statement& Kept(const char* text) {
        std::unique_ptr<Statement>& s = kept_[text];
        if (!s) s = std::make_unique<Statement>(db_, text, file_);
        return *s;
    }

    // The holder by the rule of Store::HolderOf, within the caller's transaction.
    std::optional<Holder> FindHolder(const std::string& networkName, int prefix, int ident) {
        Statement& s = Kept(sql::kHolder);
        ResetAfter done{s};
        BindKey(s, networkName, prefix, ident);
        if (!s.Step()) return std::nullopt;
        return Holder{s.Text(0), s.Int(1)};
    }

    std::optional<Claimant> ClaimOf(const std::string& networkName, int prefix, int ident) {
        Statement s(db_, sql::kClaimOf, file_);
        BindKey(s, networkName, prefix, ident);
        if (!s.Step()) return std::nullopt;
        return Claimant{s.Text(0), s.Text(1), s.Text(2), s.Int(3)};
    }

    void EndClaim(const std::string& claimId) {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        Statement s(db_, sql::kClaimEnd, file_);
        s.Bind(1, claimId);
        s.Run();
    }

    std::vector<Record> All(Statement& s) {
        std::vector<Record> out;
        while (s.Step()) out.push_back(ReadRecord(s));
        return out;
    }

    void CreateSchema() {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        Transaction t(*this);
        Exec(sql::kVersionTable);
        int64_t version = 0;
        {
            Statement s(db_, sql::kReadVersion, file_);
            if (s.Step()) version = s.Int(0);
        }
        if (version > sql::kSchemaVersion)
            throw StoreError(file_ + ": register schema version " + std::to_string(version) +
                                 " is newer than this program knows (" +
                                 std::to_string(sql::kSchemaVersion) + "); use a newer program",
                             StoreError::Kind::kFailed, "schema newer than program");
        if (version == 0) {
            std::string table = sql::kRecordsTable;
            table.replace(table.find("%ID%"), 4, "INTEGER PRIMARY KEY");
            Exec(table.c_str());
            for (const char* index : sql::kIndexes) Exec(index);
            for (const char* statement : sql::kUpgradeTo2) Exec(statement);
            Statement s(db_, sql::kSetVersion, file_);
            s.Bind(1, static_cast<int64_t>(sql::kSchemaVersion));
            s.Run();
        } else if (version == 1) {
            for (const char* statement : sql::kUpgradeTo2) Exec(statement);
            Statement s(db_, sql::kUpdateVersion, file_);
            s.Bind(1, static_cast<int64_t>(sql::kSchemaVersion));
            s.Run();
        }
        t.Commit();
    }

    std::string file_;
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Statement>> kept_;  // by statement text
};

}  // namespace

std::unique_ptr<Store> OpenSqlite(const std::string& file) {
    return std::make_unique<SqliteStore>(file);
}

}  // namespace vtr::reg
