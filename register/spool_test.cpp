// The spool and the register in front of the store: records as JSON lines and back, a replay
// into the store (and again after a crash), and records kept in memory when neither the store
// nor the spool takes them.
#include "register/spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "register/uuid.h"
#include "tests/scenario/file-faults.h"
#include "tests/scenario/harness.h"

namespace vtr::reg {
namespace {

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

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SpoolLine, AwkwardValuesComeBackAsTheyWent) {
    std::string everyByte;
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    for (const std::string& text : std::initializer_list<std::string>{
             "", "\"", "\\", "\\\"", "a\"b\\c", "line 1\nline 2\r\n", "\t\b\f",
             std::string("nul\0inside", 10), "\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac",
             "\xff\xfe raw bytes", "null", "}", "\",\"uuid\":\"x", "\\u0041", everyByte}) {
        Record r = Sample();
        r.shown = text;
        r.backup = text + text;
        r.fleetFile = text;
        std::string line = ToJsonLine(r);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        auto back = FromJsonLine(line);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(*back, r) << line;
    }
    // Numbers at their edges, and no prefix or ident at all.
    Record r = Sample(-1);
    r.prefix = 0;
    r.ident.reset();
    EXPECT_EQ(FromJsonLine(ToJsonLine(r)), r);
    r.timeMs = 253'402'300'799'999;  // 9999-12-31
    r.prefix.reset();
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
    EXPECT_EQ(read->shown, "\xe9\xe2\x82\xac\xf0\x9f\x98\x80/");
    EXPECT_EQ(read->ident, 7);
    EXPECT_FALSE(read->prefix.has_value());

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
    std::unique_ptr<Store> Open() const { return OpenSqlite(dir_.Path() + "/register.db"); }

  private:
    test::TempDir dir_;
};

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
    EXPECT_EQ(store->Newest(10), (std::vector<Record>{records[2], records[1], records[0]}));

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
    EXPECT_EQ(store->Newest(10), std::vector<Record>{second});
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
        std::vector<Record> BySerial(const std::string& s) override { return inner->BySerial(s); }
        std::vector<Record> ByIdent(int p, int i) override { return inner->ByIdent(p, i); }
        std::vector<Record> ByUuidPrefix(const std::string& u, int n) override {
            return inner->ByUuidPrefix(u, n);
        }
        std::optional<Holder> HolderOf(const std::string& n, int p, int i) override {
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
    EXPECT_EQ(store.Newest(10), std::vector<Record>{first});

    // The next replay takes the new record; a file moved aside earlier (a crash mid-replay) as
    // well.
    std::ofstream(work.Path() + "/register.spool-" + NewUuid() + ".replay", std::ios::binary)
        << ToJsonLine(Sample(3)) << "\n";
    EXPECT_EQ(spool.Replay(store).records, 2);
    EXPECT_FALSE(spool.Exists());
    EXPECT_EQ(store.Newest(10).size(), 3u);
    for (const auto& name : work.Names()) EXPECT_EQ(name.find("spool"), std::string::npos) << name;
}

// A store that can be taken away and given back, as a locked file or a server that went down.
struct SwitchableStore {
    SqliteAt db;
    bool down = false;
    Register::Opener Opener() {
        return [this]() -> std::unique_ptr<Store> {
            if (down) throw StoreError("register.db: database is locked");
            return std::make_unique<Forward>(*this);
        };
    }
    // Each write goes to the real store only while it is up.
    class Forward : public Store {
      public:
        explicit Forward(SwitchableStore& s) : s_(s), store_(s.db.Open()) {}
        void Write(const Record& r) override {
            if (s_.down) throw StoreError("register.db: database is locked");
            store_->Write(r);
        }
        std::vector<Record> Newest(int n) override { return store_->Newest(n); }
        std::vector<Record> BySerial(const std::string& s) override { return store_->BySerial(s); }
        std::vector<Record> ByIdent(int p, int i) override { return store_->ByIdent(p, i); }
        std::vector<Record> ByUuidPrefix(const std::string& u, int n) override {
            return store_->ByUuidPrefix(u, n);
        }
        std::optional<Holder> HolderOf(const std::string& n, int p, int i) override {
            return store_->HolderOf(n, p, i);
        }
        ClaimAnswer Claim(const ClaimRequest& q) override { return store_->Claim(q); }
        void Release(const std::string& id) override { store_->Release(id); }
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

    Record a = Sample(1), b = Sample(2);
    a.uuid.clear();  // given one on the way
    auto outcome = reg.Write(a);
    EXPECT_EQ(outcome.kept, Register::Kept::kSpooled);
    EXPECT_EQ(outcome.reason, "register.db: database is locked");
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
            std::unique_ptr<test::ReadOnlyDirectory> ro;
            std::unique_ptr<FullDisk> full;
            if (readOnly)
                ro = std::make_unique<test::ReadOnlyDirectory>(work.Path());
            else
                full = std::make_unique<FullDisk>();
            auto outcome = reg.Write(a);
            EXPECT_EQ(outcome.kept, Register::Kept::kInMemory);
            EXPECT_NE(outcome.reason.find("register.db: database is locked; register.spool"),
                      std::string::npos)
                << outcome.reason;
            EXPECT_EQ(reg.Write(b).kept, Register::Kept::kInMemory);
            EXPECT_EQ(reg.InMemory(), 2u);
        }
        EXPECT_EQ(Contents(work.Path() + "/" + kSpoolFile), "");  // nothing, or not even a file
        // The spool works again (the store not yet): the kept ones go there before the new one.
        EXPECT_EQ(reg.Write(c).kept, Register::Kept::kSpooled);
        EXPECT_EQ(reg.InMemory(), 0u);
        EXPECT_EQ(Contents(work.Path() + "/" + kSpoolFile),
                  ToJsonLine(a) + "\n" + ToJsonLine(b) + "\n" + ToJsonLine(c) + "\n");

        // Kept in memory at the end: handed back as the same lines.
        Record d = Sample(4);
        {
            FullDisk full;
            EXPECT_EQ(reg.Write(d).kept, Register::Kept::kInMemory);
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
    EXPECT_EQ(backend.db.Open()->Newest(10), std::vector<Record>{a});
    EXPECT_FALSE(std::filesystem::exists(work.Path() + "/" + kSpoolFile));
    EXPECT_EQ(reg.Close(), "");
}
#endif  // VTR_DISK_FAULTS

}  // namespace
}  // namespace vtr::reg
