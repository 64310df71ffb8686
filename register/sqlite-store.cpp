// The SQLite register: one file (register.db in the working directory by default) that the
// programs of one machine share. WAL mode lets one program read while another writes; a busy
// time-out makes a writer wait for another's transaction instead of failing at once. The schema
// is created in one transaction on first use, and an older one brought up to date the same
// way; a file with a newer schema, or one that is no database, is refused with its name. Every
// statement is prepared and bound. Records are append-only here too: the schema's trigger
// refuses to change or delete one, whoever opens the file (schema.h).
#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "register/claim-rule.h"
#include "register/record-columns.h"
#include "register/schema.h"
#include "register/store.h"
#include "register/stored-form.h"
#include "register/uuid-range.h"

namespace vtr::reg {

namespace {

constexpr int kBusyTimeoutMs = 2000;
// SQLite's collation that compares text byte for byte (its default).
constexpr const char* kBytewise = "BINARY";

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
    void Bind(int index, bool mark) { Bind(index, static_cast<int64_t>(mark ? 1 : 0)); }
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

void ReadColumn(const Statement& s, int c, std::string& v) {
    v = s.Text(c);
}
void ReadColumn(const Statement& s, int c, int64_t& v) {
    v = s.Int(c);
}
void ReadColumn(const Statement& s, int c, std::optional<int>& v) {
    v = s.OptionalInt(c);
}
void ReadColumn(const Statement& s, int c, bool& v) {
    v = s.Int(c) != 0;
}

// The record in the row's columns from `c` on, in the order of the table of columns.
Record ReadRecord(const Statement& s, int c = 0) {
    Record r;
    ForEachColumn(r, [&](const RecordColumn&, auto& value) { ReadColumn(s, c++, value); });
    return FromStored(std::move(r));
}

class SqliteStore : public Store, private RuleTables {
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

    void Write(const Record& record) override {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        const Record r = ToStored(record);
        Transaction t(*this);
        Statement s(db_, sql::kInsert, file_);
        int c = 1;
        ForEachColumn(r, [&](const RecordColumn&, const auto& value) { s.Bind(c++, value); });
        s.Run();
        // The record holds what its claim held: the claim ends with it.
        EndClaim(r.uuid);
        t.Commit();
    }

    std::vector<Record> Newest(int limit) override {
        Statement s(db_, sql::kNewest, file_);
        s.Bind(1, static_cast<int64_t>(limit < 0 ? 0 : limit));
        return All(s);
    }

    void ForEachOldestFirst(const std::function<void(const Record&)>& each) override {
        // One read transaction: the records as they stood at the start, row by row.
        Transaction t(*this, "BEGIN");
        {
            Statement s(db_, sql::kOldestFirst, file_);
            while (s.Step()) each(ReadRecord(s));
        }
        t.Commit();
    }

    std::vector<Record> BySerial(const std::string& serial) override {
        Statement s(db_, sql::kBySerial, file_);
        s.Bind(1, StoredText(serial));
        return All(s);
    }

    std::vector<Record> ByIdent(int prefix, int ident) override {
        Statement s(db_, sql::kByIdent, file_);
        s.Bind(1, static_cast<int64_t>(prefix));
        s.Bind(2, static_cast<int64_t>(ident));
        return All(s);
    }

    std::vector<Record> ByUuidPrefix(const std::string& prefix, int limit) override {
        const std::optional<std::string> end = PrefixEnd(prefix);
        Statement s(db_, (end ? byUuidPrefix_ : byUuidFrom_).c_str(), file_);
        int c = 1;
        s.Bind(c++, prefix);
        if (end) s.Bind(c++, *end);
        s.Bind(c, static_cast<int64_t>(limit < 0 ? 0 : limit));
        return All(s);
    }

    std::optional<IdentHolder> HolderOf(const std::string& networkName, int prefix,
                                        int ident) override {
        // One read transaction: the whole look-up sees one state of the register.
        Transaction t(*this, "BEGIN");
        std::optional<IdentHolder> holder =
            FindInTheWay(*this, IdentKey{networkName, prefix, ident}, "", "", 0).holder;
        t.Commit();
        return holder;
    }

    ClaimAnswer Claim(const ClaimRequest& q) override {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        // IMMEDIATE: the write lock from the start, so that what is read here is still so when
        // the claim is written; a second claimant waits for this one and then reads its claim.
        Transaction t(*this);
        TurnExpiredClaimsIntoHolds(q.nowMs);
        ClaimAnswer answer = DecideClaim(*this, q, q.nowMs);
        t.Commit();
        return answer;
    }

    void Release(const std::string& claimId) override {
        platform::FileSizeSignalIgnored fileSizeLimitIsAnError;
        EndClaim(claimId);
    }
    void Confirm(const std::string& claimId) override { Release(claimId); }

    FreeIdent NextFreeIdent(const std::string& networkName, int prefix, int fromIdent,
                            const std::string& serial, const std::string& claimId,
                            int64_t nowMs) override {
        // One read transaction: the whole search sees one state of the register.
        Transaction t(*this, "BEGIN");
        FreeIdent free =
            FindFreeIdent(*this, IdentKey{networkName, prefix, fromIdent}, serial, claimId, nowMs);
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

    // What the holder rule reads, within the caller's transaction.
    std::vector<Row> OfIdent(const IdentKey& key, int64_t beforeId, int limit) override {
        Statement& s = Kept(sql::kRowsOfIdent);
        ResetAfter done{s};
        BindKey(s, StoredText(key.networkName), key.prefix, key.ident);
        s.Bind(4, beforeId > 0 ? beforeId : sql::kFromNewest);
        s.Bind(5, static_cast<int64_t>(limit));
        return Rows(s);
    }
    std::vector<Row> OfRadio(const std::string& serial, int64_t beforeId, int limit) override {
        Statement& s = Kept(sql::kRowsOfRadio);
        ResetAfter done{s};
        s.Bind(1, StoredText(serial));
        s.Bind(2, beforeId > 0 ? beforeId : sql::kFromNewest);
        s.Bind(3, static_cast<int64_t>(limit));
        return Rows(s);
    }
    static std::vector<Row> Rows(Statement& s) {
        std::vector<Row> out;
        while (s.Step()) out.push_back(Row{s.Int(0), ReadRecord(s, 1)});
        return out;
    }

    std::optional<Claimant> ClaimOn(const IdentKey& key) override {
        Statement& s = Kept(sql::kClaimOf);
        ResetAfter done{s};
        BindKey(s, StoredText(key.networkName), key.prefix, key.ident);
        if (!s.Step()) return std::nullopt;
        return Claimant{s.Text(0), ShownText(s.Text(1)), s.Text(2), s.Int(3)};
    }

    bool WriteClaim(const ClaimRequest& q, int64_t nowMs) override {
        Statement s(db_, q.force ? sql::kClaimForce : sql::kClaimInsert, file_);
        s.Bind(1, q.claimId);
        s.Bind(2, StoredText(q.networkName));
        s.Bind(3, static_cast<int64_t>(q.prefix));
        s.Bind(4, static_cast<int64_t>(q.ident));
        s.Bind(5, StoredText(q.serial));
        s.Bind(6, q.bench);
        s.Bind(7, nowMs);
        if (!q.force) s.Bind(8, nowMs - kClaimLifetimeMs);
        s.Run();
        return sqlite3_changes(db_) == 1;
    }

    // Claims that ran out with no record of their run become their run's stand-in record.
    void TurnExpiredClaimsIntoHolds(int64_t nowMs) {
        for (const char* text : {sql::kExpiredToRecords, sql::kDropExpiredClaims}) {
            Statement s(db_, text, file_);
            s.Bind(1, nowMs - kClaimLifetimeMs);
            s.Run();
        }
    }

    void EndClaim(const std::string& claimId) {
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
        if (version < 0)
            throw StoreError(file_ + ": register schema version " + std::to_string(version) +
                                 ", which this program does not know",
                             StoreError::Kind::kFailed, "schema unknown");
        if (version == 0) {
            std::string table = sql::kRecordsTable;
            table.replace(table.find("%ID%"), 4, "INTEGER PRIMARY KEY");
            Exec(table.c_str());
            for (const char* index : sql::kIndexes) Exec(index);
        }
        if (version < 2)
            for (const char* statement : sql::kUpgradeTo2) Exec(statement);
        if (version < 3) {
            for (const char* statement : sql::kUpgradeTo3) Exec(statement);
            Recode();
        }
        if (version < 4) {
            for (const char* statement : sql::kIndexesOf4)
                Exec(sql::Dialect(statement, kBytewise).c_str());
            for (const char* statement : sql::kAppendOnlySqlite) Exec(statement);
        }
        if (version < sql::kSchemaVersion) {
            Statement s(db_, version == 0 ? sql::kSetVersion : sql::kUpdateVersion, file_);
            s.Bind(1, static_cast<int64_t>(sql::kSchemaVersion));
            s.Run();
        }
        t.Commit();
    }

    // The byte fields and texts of the records an older program wrote, in the stored form.
    void Recode() {
        Statement read(db_, sql::kRecodeRows, file_);
        Statement write(db_, sql::kRecodeRow, file_);
        for (int64_t after = 0;;) {
            read.Reset();
            read.Bind(1, after);
            std::vector<std::pair<int64_t, std::vector<std::string>>> rows;
            while (read.Step()) {
                std::vector<std::string> v;
                for (int c = 1; c <= 9; ++c) v.push_back(read.Text(c));
                rows.emplace_back(read.Int(0), std::move(v));
            }
            if (rows.empty()) return;
            for (auto& [id, v] : rows) {
                write.Reset();
                for (int c = 0; c < 9; ++c)
                    write.Bind(c + 1, c >= 5 && c <= 7 ? HexOfBytes(v[static_cast<size_t>(c)])
                                                       : StoredText(v[static_cast<size_t>(c)]));
                write.Bind(10, id);
                write.Run();
                after = id;
            }
        }
    }

    std::string file_;
    const std::string byUuidPrefix_ = sql::Dialect(sql::kByUuidPrefix, kBytewise);
    const std::string byUuidFrom_ = sql::Dialect(sql::kByUuidFrom, kBytewise);
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, std::unique_ptr<Statement>> kept_;  // by statement text
};

}  // namespace

std::unique_ptr<Store> OpenSqlite(const std::string& file) {
    return std::make_unique<SqliteStore>(file);
}

}  // namespace vtr::reg
