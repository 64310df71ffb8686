// The spool and the register in front of the store: records as JSON lines and back, a replay
// into the store (and again after a crash), and records kept in memory when neither the store
// nor the spool takes them.
#include "register/spool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "register/json-line.h"
#include "register/register.h"
#include "register/uuid.h"
#include "tests/scenario/file-faults.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

// Records as they were written, before the register marked them late (they came from the
// spool or from memory, after records that may have been made later).
std::vector<Record> AsSent(std::vector<Record> records) {
    for (Record& r : records) {
        EXPECT_TRUE(r.late) << r.uuid;
        r.late = false;
    }
    return records;
}

// Each call draws a new UUID, so two samples never count as the same record, even with equal
// times. Prefix and ident are both set; a test that wants them missing resets them. The time
// decides the place in Newest, which is why tests number their samples 1, 2, 3.
Record Sample(int64_t timeMs = 1'766'000'000'123) {
    Record r;
    r.uuid = NewUuid();
    r.timeMs = timeMs;
    r.bench = "bench 2";
    r.program = "mobprog";
    r.operation = "program";
    r.serial = "654321";
    r.prefix = 100;
    r.ident = 1234;
    r.result = "ok";
    return r;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so a check
// against "" passes for both. A test that must tell them apart asks the file system as well.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SpoolLine, AwkwardValuesComeBackAsTheyWent) {
    std::string everyByte;
    // The counter is an int because a char could never reach 256 and the loop would not end. Byte
    // 0 is left out here and has its own case below, built with an explicit length of 10 (3 + 1 +
    // 6), since a plain literal would stop at the NUL.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    for (const std::string& text : std::initializer_list<std::string>{
             "", "\"", "\\", "\\\"", "a\"b\\c", "line 1\nline 2\r\n", "\t\b\f",
             std::string("nul\0inside", 10), "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac",
             "\xff\xfe raw bytes", "null", "}", "\",\"uuid\":\"x", "\\u0041", everyByte}) {
        Record r = Sample();
        r.shown = text;
        // Doubling the text puts its end right before its start, so a trailing backslash or quote
        // is also tried with something after it.
        r.backup = text + text;
        r.fleetFile = text;
        std::string line = ToJsonLine(r);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Holds whether char is signed or not: byte 0xE9 is negative as a signed char and fails
        // the first half, and is 233 as an unsigned one and fails the second.
        for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        auto back = FromJsonLine(line);
        ASSERT_TRUE(back.has_value()) << line;
        // The whole record is compared, not just the three fields set here, so a value such as the
        // one imitating a uuid key would be caught if it spilled into another field.
        EXPECT_EQ(*back, r) << line;
    }
    // Numbers at their edges, and no prefix or ident at all.
    Record r = Sample(-1);
    // Zero is a value and must come back as 0, not as missing; the ident beside it is really
    // missing.
    r.prefix = 0;
    r.ident.reset();
    // An optional is compared with a record here: an empty one equals no record, so a line that
    // fails to parse fails this check too, without being dereferenced.
    EXPECT_EQ(FromJsonLine(ToJsonLine(r)), r);
    r.timeMs = 253'402'300'799'999;  // 9999-12-31
    r.prefix.reset();
    // The lowest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    r.ident = -2147483647 - 1;
    EXPECT_EQ(FromJsonLine(ToJsonLine(r)), r);
    EXPECT_NE(ToJsonLine(r).find("\"prefix\":null"), std::string::npos);
}

TEST(SpoolLine, HandWrittenLinesAndLinesThatAreNoRecord) {
    const std::string uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    auto read = FromJsonLine(" { \"uuid\" : \"" + uuid +
                             "\", \"later_key\": \"x\", \"later_number\": 5, \"later_null\": null,"
                             " \"shown\": \"\\u00e9\\u20ac\\ud83d\\ude00\\/\", \"ident\": 7 } \r");
    ASSERT_TRUE(read.has_value());
    // Four escapes, four outcomes: 00e9 is below 0100 and becomes the single byte E9, 20ac becomes
    // three bytes of UTF-8, the surrogate pair d83d de00 joins into one character of four bytes,
    // and the escaped slash becomes a plain one.
    EXPECT_EQ(read->shown, "\xe9\xe2\x82\xac\xf0\x9f\x98\x80/");
    EXPECT_EQ(read->ident, 7);
    EXPECT_FALSE(read->prefix.has_value());

    // The closing brace is left off so that each case can add its own ending. By itself this is
    // already a bad line, an object cut short; with only a brace added it would be a valid record,
    // so what each case appends is what makes it fail.
    const std::string ok = "{\"uuid\":\"" + uuid + "\"";
    for (const std::string& bad : std::initializer_list<std::string>{
             "", "{}", "[]", ok, ok + ",}", ok + "} x", ok + ",\"shown\":\"cut",
             ok + ",\"shown\":\"a\\x\"}", ok + ",\"shown\":\"\\u00g1\"}",
             ok + ",\"shown\":\"\\udc00\"}", ok + ",\"shown\":5}", ok + ",\"time_ms\":\"5\"}",
             ok + ",\"ident\":1.5}", ok + ",\"ident\":99999999999}", ok + " \"shown\":\"\"}",
             ok + ",\"shown\":\"tab\tinside\"}", "{\"uuid\":\"not-a-uuid\"}",
             "{\"uuid\":\"" + uuid.substr(1) + "\"}"})
        EXPECT_FALSE(FromJsonLine(bad).has_value()) << bad;
}

class SqliteAt {
  public:
    std::unique_ptr<Store> Open() const { return OpenSqlite(File()); }
    std::string File() const { return dir_.Path() + "/register.db"; }
    // From now on the register refuses every record of serial "refused" (as a server refuses a
    // value it cannot hold) and takes every other.
    void RefuseSerial() const {
        Open();  // the schema
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse BEFORE INSERT ON records"
                               " WHEN NEW.serial = 'refused'"
                               " BEGIN SELECT RAISE(ABORT, 'serial refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

  private:
    test::TempDir dir_;
};

Record Refused(int64_t timeMs) {
    Record r = Sample(timeMs);
    r.serial = "refused";
    return r;
}

TEST(SpoolReplay, WritesEveryRecordThenRemovesTheSpoolAndAgainAddsNothing) {
    test::TempDir work;
    platform::Files files(work.Path());
    Spool spool(files);
    std::vector<Record> records = {Sample(1), Sample(2), Sample(3)};
    for (const auto& r : records) spool.Add(r);
    const std::string path = work.Path() + "/" + kSpoolFile;
    const std::string spooled = Contents(path);
    EXPECT_EQ(std::count(spooled.begin(), spooled.end(), '\n'), 3);

    SqliteAt db;
    auto store = db.Open();
    EXPECT_EQ(spool.Replay(*store).records, 3);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(AsSent(store->Newest(10)), (std::vector<Record>{records[2], records[1], records[0]}));

    // A crash after the records went in and before the spool was removed: the next start
    // replays it all again.
    std::ofstream(path, std::ios::binary) << spooled;
    EXPECT_EQ(spool.Replay(*store).records, 3);
    EXPECT_EQ(store->Newest(10).size(), 3u);
    EXPECT_EQ(spool.Replay(*store).records, 0);  // no spool: nothing to do
}

TEST(SpoolWaiting, ListsTheRecordsOfEveryFileInReplayOrderAndChangesNothing) {
    test::TempDir work;
    platform::Files files(work.Path());
    EXPECT_TRUE(SpoolFiles(files).empty());
    EXPECT_TRUE(WaitingRecords(files).empty());
    const Record a = Sample(1), b = Sample(2), c = Sample(3);
    Spool(files).Add(c);
    const std::string aside = "register.spool-" + NewUuid() + ".replay";
    const std::string asideText = ToJsonLine(a) + "\n{\"cut short\n" + ToJsonLine(b);
    std::ofstream(work.Path() + "/" + aside, std::ios::binary) << asideText;
    // Not the spool's: another name, another extension, a directory of the aside form.
    std::ofstream(work.Path() + "/register.spool.bak", std::ios::binary) << ToJsonLine(a) << "\n";
    std::ofstream(work.Path() + "/other.replay", std::ios::binary) << ToJsonLine(a) << "\n";
    std::filesystem::create_directory(work.Path() + "/register.spool-x.replay");
    EXPECT_EQ(SpoolFiles(files), (std::vector<std::string>{aside, kSpoolFile}));
    EXPECT_EQ(WaitingRecords(files),
              (std::vector<Waiting>{{a, aside}, {b, aside}, {c, kSpoolFile}}));
    EXPECT_EQ(Contents(work.Path() + "/" + aside), asideText);
    EXPECT_EQ(Contents(work.Path() + "/" + kSpoolFile), ToJsonLine(c) + "\n");
}

TEST(SpoolReplay, ALineCutShortIsKeptAndTheNextRecordStaysReadable) {
    test::TempDir work;
    platform::Files files(work.Path());
    Spool spool(files);
    Record first = Sample(1), second = Sample(2);
    const std::string path = work.Path() + "/" + kSpoolFile;
    std::string cut = ToJsonLine(first);
    std::ofstream(path, std::ios::binary) << cut.substr(0, cut.size() / 2);  // a crash mid-line
    spool.Add(second);

    SqliteAt db;
    auto store = db.Open();
    auto replayed = spool.Replay(*store);
    EXPECT_EQ(replayed.records, 1);
    EXPECT_EQ(replayed.badLines, std::vector<int>{1});
    // Kept, moved aside, for the line it could not read.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(work.Path() + "/" + replayed.keptFile));
    EXPECT_EQ(Contents(work.Path() + "/" + replayed.keptFile).substr(0, cut.size() / 2),
              cut.substr(0, cut.size() / 2));
    EXPECT_EQ(AsSent(store->Newest(10)), std::vector<Record>{second});
}

// Another program of the same directory spools a record while this one replays: it goes to a
// new spool and stays there; a spool moved aside by a replay that never ended is replayed too.
TEST(SpoolReplay, RecordSpooledMeanwhileIsKeptAndAnUnendedReplayIsFinished) {
    test::TempDir work;
    platform::Files files(work.Path());
    Spool spool(files);
    const Record first = Sample(1), meanwhile = Sample(2);
    spool.Add(first);
    struct Meanwhile : Store {
        Meanwhile(std::unique_ptr<Store> inner, const Spool& other, Record late)
            : inner(std::move(inner)), other(other), late(std::move(late)) {}
        void Write(const Record& r) override {
            if (!added) other.Add(late);
            added = true;
            inner->Write(r);
        }
        std::vector<Record> Newest(int limit) override { return inner->Newest(limit); }
        void ForEachOldestFirst(const std::function<void(const Record&)>& each) override {
            inner->ForEachOldestFirst(each);
        }
        std::vector<Record> BySerial(const std::string& s) override { return inner->BySerial(s); }
        std::vector<Record> ByIdent(int p, int i) override { return inner->ByIdent(p, i); }
        std::vector<Record> ByUuidPrefix(const std::string& u, int n) override {
            return inner->ByUuidPrefix(u, n);
        }
        std::optional<IdentHolder> HolderOf(const std::string& n, int p, int i) override {
            return inner->HolderOf(n, p, i);
        }
        ClaimAnswer Claim(const ClaimRequest& q) override { return inner->Claim(q); }
        void Release(const std::string& id) override { inner->Release(id); }
        void Confirm(const std::string& id) override { inner->Confirm(id); }
        FreeIdent NextFreeIdent(const std::string& n, int p, int from, const std::string& s,
                                const std::string& id, int64_t now) override {
            return inner->NextFreeIdent(n, p, from, s, id, now);
        }
        std::string Where() const override { return inner->Where(); }
        std::unique_ptr<Store> inner;
        const Spool& other;
        Record late;
        bool added = false;
    };
    SqliteAt db;
    Meanwhile store(db.Open(), spool, meanwhile);
    EXPECT_EQ(spool.Replay(store).records, 1);
    ASSERT_TRUE(spool.Exists());
    EXPECT_EQ(AsSent(store.Newest(10)), std::vector<Record>{first});

    // The next replay takes the new record; a file moved aside earlier (a crash mid-replay) as
    // well.
    std::ofstream(work.Path() + "/register.spool-" + NewUuid() + ".replay", std::ios::binary)
        << ToJsonLine(Sample(3)) << "\n";
    EXPECT_EQ(spool.Replay(store).records, 2);
    EXPECT_FALSE(spool.Exists());
    EXPECT_EQ(store.Newest(10).size(), 3u);
    for (const auto& name : work.Names()) EXPECT_EQ(name.find("spool"), std::string::npos) << name;
}

// A record the store refuses goes aside, its line whole, to register.rejected; the records
// after it are written and the spool goes as usual, so that it never stops a replay again.
TEST(SpoolReplay, ARecordTheStoreRefusesIsSetAsideWholeAndTheRestIsWritten) {
    test::TempDir work;
    platform::Files files(work.Path());
    Spool spool(files);
    const Record first = Sample(1), refused = Refused(2), third = Sample(3);
    // As a later program might have written it: a key this one does not know.
    std::string refusedLine = ToJsonLine(refused);
    refusedLine.insert(refusedLine.size() - 1, ",\"later\":\"kept\"");
    std::ofstream(work.Path() + "/" + kSpoolFile, std::ios::binary) << ToJsonLine(first) << "\n"
                                                                    << refusedLine << "\n";
    spool.Add(third);

    SqliteAt db;
    db.RefuseSerial();
    auto store = db.Open();
    const Spool::Replayed replayed = spool.Replay(*store);
    EXPECT_EQ(replayed.records, 3);
    EXPECT_EQ(replayed.setAside, 1);
    EXPECT_EQ(replayed.refusal, db.File() + ": serial refused");
    EXPECT_TRUE(replayed.badLines.empty());
    EXPECT_FALSE(spool.Exists());
    EXPECT_EQ(AsSent(store->Newest(10)), (std::vector<Record>{third, first}));
    const std::string rejected = work.Path() + "/" + kRejectedFile;
    EXPECT_EQ(Contents(rejected), refusedLine + "\n");
    EXPECT_EQ(FromJsonLine(refusedLine), refused);

    // The same spool again (a crash before it was removed): the refused line is not doubled.
    std::ofstream(work.Path() + "/" + kSpoolFile, std::ios::binary) << refusedLine << "\n"
                                                                    << ToJsonLine(first) << "\n";
    EXPECT_EQ(spool.Replay(*store).setAside, 1);
    EXPECT_EQ(Contents(rejected), refusedLine + "\n");
    spool.Add(Sample(4));
    EXPECT_EQ(spool.Replay(*store).setAside, 0);
    EXPECT_EQ(Contents(rejected), refusedLine + "\n");
    for (const auto& name : work.Names()) EXPECT_EQ(name.find("spool"), std::string::npos) << name;
}

// A store that can be taken away and given back, as a locked file or a server that went down.
struct SwitchableStore {
    SqliteAt db;
    bool down = false;
    StoreError::Kind downKind = StoreError::Kind::kBusy;  // what its failures say while down
    bool releasesWhileDown = false;  // the lock came free again by the time of a release
    int stopBy = 0;
    int writes = 0;  // the writes that reached the store
    StoreError Locked() const {
        return StoreError("register.db: database is locked", downKind, "locked by another program");
    }
    Register::Opener Opener() {
        return [this]() -> std::unique_ptr<Store> {
            if (down) throw Locked();
            return std::make_unique<Forward>(*this);
        };
    }
    // Each write goes to the real store only while it is up.
    class Forward : public Store {
      public:
        explicit Forward(SwitchableStore& s) : s_(s), store_(s.db.Open()) {}
        void Write(const Record& r) override {
            if (s_.down) throw s_.Locked();
            if (s_.stopBy) throw Terminated(s_.stopBy);  // a stop signal ended the statement
            ++s_.writes;
            store_->Write(r);
        }
        std::vector<Record> Newest(int n) override { return store_->Newest(n); }
        void ForEachOldestFirst(const std::function<void(const Record&)>& each) override {
            store_->ForEachOldestFirst(each);
        }
        std::vector<Record> BySerial(const std::string& s) override { return store_->BySerial(s); }
        std::vector<Record> ByIdent(int p, int i) override { return store_->ByIdent(p, i); }
        std::vector<Record> ByUuidPrefix(const std::string& u, int n) override {
            return store_->ByUuidPrefix(u, n);
        }
        std::optional<IdentHolder> HolderOf(const std::string& n, int p, int i) override {
            return store_->HolderOf(n, p, i);
        }
        ClaimAnswer Claim(const ClaimRequest& q) override { return store_->Claim(q); }
        void Release(const std::string& id) override {
            if (s_.down && !s_.releasesWhileDown)
                throw StoreError("register.db: database is locked", s_.downKind);
            store_->Release(id);
        }
        void Confirm(const std::string& id) override { store_->Confirm(id); }
        FreeIdent NextFreeIdent(const std::string& n, int p, int from, const std::string& s,
                                const std::string& id, int64_t now) override {
            return store_->NextFreeIdent(n, p, from, s, id, now);
        }
        std::string Where() const override { return "register.db"; }

      private:
        SwitchableStore& s_;
        std::unique_ptr<Store> store_;
    };
};

TEST(Register, SpoolsWhileTheStoreIsDownAndCatchesUpWhenItReturns) {
    test::TempDir work;
    platform::Files files(work.Path());
    SwitchableStore backend;
    backend.down = true;
    Register reg(backend.Opener(), files);
    EXPECT_EQ(reg.Problem(), "register.db: database is locked");  // for the start-up message
    EXPECT_EQ(reg.Reason(), "locked by another program");         // the same, for row 24
    std::vector<std::string> told;
    reg.TellProblemsTo([&told](const std::string& text) { told.push_back(text); });

    Record a = Sample(1), b = Sample(2);
    a.uuid.clear();  // given one on the way
    auto outcome = reg.Write(a);
    EXPECT_EQ(outcome.kept, Register::Kept::kSpooled);
    EXPECT_EQ(outcome.reason, "register.db: database is locked");
    EXPECT_EQ(outcome.brief, "locked by another program");
    // The whole text told once while the problem lasts.
    EXPECT_EQ(told, std::vector<std::string>{"register.db: database is locked"});
    EXPECT_TRUE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));

    backend.down = false;
    EXPECT_EQ(reg.Write(b).kept, Register::Kept::kStored);
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    auto stored = backend.db.Open()->Newest(10);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(IsUuid(stored[1].uuid));
    EXPECT_EQ(stored[0], b);
    EXPECT_EQ(reg.Problem(), "");
    EXPECT_EQ(reg.Close(), "");
}

TEST(Register, TheProblemNamesTheSpoolLinesThatAreNoRecords) {
    struct Case {
        std::vector<int> bad;  // of four lines
        std::string said;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{1}, ": line 1 is no record; the file is kept"},
             {{2, 4}, ": lines 2 and 4 are no records; the file is kept"},
             {{1, 3, 4}, ": lines 1, 3 and 4 are no records; the file is kept"}}) {
        test::TempDir work;
        platform::Files files(work.Path());
        std::string spooled;
        for (int n = 1; n <= 4; ++n)
            spooled +=
                (std::count(c.bad.begin(), c.bad.end(), n) ? "{\"cut" : ToJsonLine(Sample(n))) +
                "\n";
        std::ofstream(work.Path() + "/" + kSpoolFile, std::ios::binary) << spooled;
        SwitchableStore backend;
        Register reg(backend.Opener(), files);
        const std::string& problem = reg.Problem();
        ASSERT_GE(problem.size(), c.said.size()) << problem;
        EXPECT_EQ(problem.substr(problem.size() - c.said.size()), c.said) << problem;
        EXPECT_EQ(problem.rfind(kSpoolFile, 0), 0u) << problem;
    }
}

// A store busy or unreachable on a record's write, or one that fails every write (a failure of
// its own, as a read-only or damaged file), refuses no record: the spool stays as it is,
// nothing is set aside.
TEST(SpoolReplay, AStoreBusyOrTakingNoWriteSetsNothingAside) {
    struct Case {
        StoreError::Kind kind;
        bool releases;  // it takes the write that changes nothing
    };
    for (const Case& c :
         {Case{StoreError::Kind::kBusy, true}, Case{StoreError::Kind::kUnreachable, true},
          Case{StoreError::Kind::kFailed, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        test::TempDir work;
        platform::Files files(work.Path());
        Spool spool(files);
        spool.Add(Sample(1));
        const std::string spooled = Contents(work.Path() + "/" + kSpoolFile);
        SwitchableStore backend;
        backend.downKind = c.kind;
        backend.releasesWhileDown = c.releases;
        auto store = backend.Opener()();
        backend.down = true;
        EXPECT_THROW(spool.Replay(*store), StoreError);
        std::string left;
        for (const auto& name : work.Names()) left += Contents(work.Path() + "/" + name);
        EXPECT_EQ(left, spooled);
        EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kRejectedFile));
    }
}

// A record written directly that the store refuses goes aside at once and is told so; one that
// waited in the spool and is refused when the store is back is told with the next write.
TEST(Register, ARefusedRecordIsSetAsideAndToldAndTheSpoolGoesOn) {
    test::TempDir work;
    platform::Files files(work.Path());
    SwitchableStore backend;
    backend.db.RefuseSerial();
    Register reg(backend.Opener(), files);
    const std::string rejected = work.Path() + "/" + kRejectedFile;

    const Record refused = Refused(1);
    Register::Outcome outcome = reg.Write(refused);
    EXPECT_EQ(outcome.kept, Register::Kept::kRejected);
    EXPECT_EQ(
        outcome.reason,
        backend.db.File() + ": serial refused - the record is set aside in register.rejected");
    EXPECT_EQ(Contents(rejected), ToJsonLine(refused) + "\n");
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    outcome = reg.Write(Sample(2));
    EXPECT_EQ(outcome.kept, Register::Kept::kStored);
    EXPECT_EQ(outcome.reason + outcome.setAside, "");

    // Spooled while the store was down; refused when it is back, and told once.
    backend.down = true;
    const Record late = Refused(3), next = Sample(4);
    EXPECT_EQ(reg.Write(late).kept, Register::Kept::kSpooled);
    backend.down = false;
    outcome = reg.Write(next);
    EXPECT_EQ(outcome.kept, Register::Kept::kStored);
    EXPECT_EQ(outcome.setAside, backend.db.File() +
                                    ": serial refused - 1 record of register.spool set aside in "
                                    "register.rejected");
    EXPECT_EQ(reg.Problem(), outcome.setAside);
    EXPECT_EQ(Contents(rejected), ToJsonLine(refused) + "\n" + ToJsonLine(late) + "\n");
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    EXPECT_EQ(reg.Write(Sample(5)).setAside, "");
    EXPECT_EQ(backend.db.Open()->Newest(10).size(), 3u);
    EXPECT_EQ(reg.Close(), "");
}

#if !defined(_WIN32)
// A FIFO (or a link) under the spool's name is never waited on or written through: the record
// is kept in memory, as when the spool cannot be written, and the message says why. A FIFO as
// register.rejected sends a refused record to the spool instead.
TEST(Register, AFifoAsTheSpoolKeepsTheRecordInMemoryWithoutWaiting) {
    test::TempDir work;
    platform::Files files(work.Path());
    SwitchableStore backend;
    backend.down = true;
    ASSERT_EQ(::mkfifo((work.Path() + "/" + kSpoolFile).c_str(), 0600), 0);
    Register reg(backend.Opener(), files);
    const Record a = Sample(1);
    const Register::Outcome outcome = reg.Write(a);
    EXPECT_EQ(outcome.kept, Register::Kept::kInMemory);
    EXPECT_EQ(outcome.reason,
              "register.db: database is locked; register.spool not written either: "
              "register.spool: not a regular file (a FIFO)");
    EXPECT_EQ(reg.Close(), ToJsonLine(a) + "\n");

    test::TempDir other;
    platform::Files otherFiles(other.Path());
    ASSERT_EQ(::mkfifo((other.Path() + "/" + kRejectedFile).c_str(), 0600), 0);
    backend.down = false;
    backend.db.RefuseSerial();
    Register refusing(backend.Opener(), otherFiles);
    const Record refused = Refused(2);
    EXPECT_EQ(refusing.Write(refused).kept, Register::Kept::kSpooled);
    EXPECT_EQ(Contents(other.Path() + "/" + kSpoolFile), ToJsonLine(refused) + "\n");

    // A link as the spool: moved aside and kept, never read through; the file it points to is
    // left as it was, and the next record gets a spool of its own.
    test::TempDir linked;
    platform::Files linkedFiles(linked.Path());
    const std::string elsewhere = linked.Path() + "/elsewhere";
    const std::string theirs = ToJsonLine(Sample(3)) + "\n";
    std::ofstream(elsewhere, std::ios::binary) << theirs;
    std::filesystem::create_symlink("elsewhere", linked.Path() + "/" + kSpoolFile);
    Register viaLink(backend.Opener(), linkedFiles);
    EXPECT_NE(viaLink.Problem().find(": not a regular file (a symbolic link); the file is kept"),
              std::string::npos)
        << viaLink.Problem();
    EXPECT_EQ(Contents(elsewhere), theirs);
    backend.down = true;
    const Record b = Sample(4);
    EXPECT_EQ(viaLink.Write(b).kept, Register::Kept::kSpooled);
    EXPECT_EQ(Contents(linked.Path() + "/" + kSpoolFile), ToJsonLine(b) + "\n");
}
#endif

TEST(Register, AStopInAStatementSpoolsTheRecordAndUnwinds) {
    test::TempDir work;
    platform::Files files(work.Path());
    SwitchableStore backend;
    Register reg(backend.Opener(), files);
    const Record first = Sample(1), second = Sample(2);
    backend.stopBy = SIGTERM;
    try {
        reg.Write(first);
        ADD_FAILURE() << "went on after the stop";
    } catch (const Terminated& t) {
        EXPECT_EQ(t.signal(), SIGTERM);
    }
    // The record of the interrupted operation, written on the way out: to the spool, the store
    // left alone, and the program still unwinding.
    backend.stopBy = 0;
    EXPECT_THROW(reg.Write(second), Terminated);
    EXPECT_EQ(backend.writes, 0);
    EXPECT_EQ(reg.Reason(), "program stopped");
    EXPECT_EQ(reg.Close(), "");  // nothing left in memory, and no Terminated at exit
    std::istringstream spool(files.Read(kSpoolFile));
    std::vector<std::string> ids;
    for (std::string line; std::getline(spool, line);) ids.push_back(FromJsonLine(line)->uuid);
    EXPECT_EQ(ids, (std::vector<std::string>{first.uuid, second.uuid}));
}

#if VTR_DISK_FAULTS
// A file-size limit of nothing, as a full disk.
struct FullDisk : test::FileSizeLimit {
    FullDisk() : test::FileSizeLimit(0) {}
};

TEST(Register, NeitherStoreNorSpoolKeepsRecordsInMemoryUntilOneWorksOrTheEnd) {
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only directory" : "full disk");
        test::TempDir work;
        platform::Files files(work.Path());
        SwitchableStore backend;
        backend.down = true;
        Register reg(backend.Opener(), files);
        Record a = Sample(1), b = Sample(2), c = Sample(3);
        {
            // Two pointers, of which one is filled, so that the chosen fault lives to the end of
            // the block and is lifted before the next Write.
            std::unique_ptr<test::ReadOnlyDirectory> ro;
            std::unique_ptr<FullDisk> full;
            if (readOnly)
                ro = std::make_unique<test::ReadOnlyDirectory>(work.Path());
            else
                full = std::make_unique<FullDisk>();
            auto outcome = reg.Write(a);
            EXPECT_EQ(outcome.kept, Register::Kept::kInMemory);
            // The reason names both failures, the store's first and the spool's after a semicolon.
            EXPECT_NE(outcome.reason.find("register.db: database is locked; register.spool"),
                      std::string::npos)
                << outcome.reason;
            // The first record is tried again before this one and fails again; it must be neither
            // lost nor held twice, hence the count of 2.
            EXPECT_EQ(reg.Write(b).kept, Register::Kept::kInMemory);
            EXPECT_EQ(reg.InMemory(), 2u);
        }
        EXPECT_EQ(Contents(work.Path() + "/" + kSpoolFile), "");  // nothing, or not even a file
        // The spool works again (the store not yet): the kept ones go there before the new one.
        EXPECT_EQ(reg.Write(c).kept, Register::Kept::kSpooled);
        EXPECT_EQ(reg.InMemory(), 0u);
        // Oldest first: the two from memory in the order they were written, then the new one.
        EXPECT_EQ(Contents(work.Path() + "/" + kSpoolFile),
                  ToJsonLine(a) + "\n" + ToJsonLine(b) + "\n" + ToJsonLine(c) + "\n");

        // Kept in memory at the end: handed back as the same lines.
        Record d = Sample(4);
        {
            FullDisk full;
            EXPECT_EQ(reg.Write(d).kept, Register::Kept::kInMemory);
            // Only the record in memory is handed back. The three already in the spool are on disk
            // and wait there for a later replay.
            EXPECT_EQ(reg.Close(), ToJsonLine(d) + "\n");
        }
        EXPECT_EQ(reg.InMemory(), 0u);
    }
}

TEST(Register, KeptRecordsGoToTheStoreOnceItTakesThem) {
    test::TempDir work;
    platform::Files files(work.Path());
    SwitchableStore backend;
    backend.down = true;
    Register reg(backend.Opener(), files);
    Record a = Sample(1);
    {
        FullDisk full;
        EXPECT_EQ(reg.Write(a).kept, Register::Kept::kInMemory);
    }
    backend.down = false;
    reg.Retry();
    EXPECT_EQ(reg.InMemory(), 0u);
    EXPECT_EQ(AsSent(backend.db.Open()->Newest(10)), std::vector<Record>{a});
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    EXPECT_EQ(reg.Close(), "");
}
#endif  // VTR_DISK_FAULTS

}  // namespace
}  // namespace vtr::reg
