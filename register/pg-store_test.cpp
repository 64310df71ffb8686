// The PostgreSQL register against a real server, started for the test run (the pg fixture,
// scripts/pg-test-server.sh), whose URL stands in the file $VTR_PG_URL_FILE. Each test works in
// a schema of its own (search_path through the URL's options), made fresh in SetUp.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/plain-console.h"
#include "register/look-up-plans.h"
#include "register/pg-test-register.h"
#include "register/schema.h"
#include "register/store-contract.h"
#include "register/store.h"

namespace vtr::reg {
namespace {

using Clock = std::chrono::steady_clock;

// Only the first line of the named file counts. An unset variable, a file that does not open and
// an empty first line all come back as an empty string, which the fixtures turn into a test
// failure.
std::string ServerUrl() {
    const char* file = std::getenv("VTR_PG_URL_FILE");
    if (!file) return {};
    std::ifstream in(file);
    std::string url;
    std::getline(in, url);
    return url;
}

using Admin = PgTestConn;

// Builds a record whose identity is n alone: the same n gives the same UUID whatever the other
// arguments are. Tests of repeated writes and of the expected order rely on this.
Record Rec(int n, int64_t timeMs, const std::string& serial = "100001",
           const std::string& operation = "program", const std::string& result = "ok",
           const std::string& network = "NETWORK1", std::optional<int> prefix = 100,
           std::optional<int> ident = 1234) {
    Record r;
    char uuid[40];
    // The fixed head is 24 characters and the number is padded to 12, so Rec(7, ...) ends in
    // 000000000007. That makes 36 characters and a terminator, within the 40 of the buffer.
    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", n);
    r.uuid = uuid;
    r.timeMs = timeMs;
    r.bench = "bench-1";
    r.program = "mobprog";
    r.version = "1.0";
    r.port = "COM1";
    r.device = "/dev/ttyUSB0";
    r.operation = operation;
    r.serial = serial;
    r.radioVersion = "V2.13";
    r.prefix = prefix;
    r.ident = ident;
    r.networkName = network;
    r.fleetFile = "FLEET.FLT";
    r.fleetSha256 = std::string(64, 'a');
    r.networkFile = "NET.NET";
    r.networkSha256 = std::string(64, 'b');
    r.payloads = "B0123\nD4567";
    r.backup = "A-before";
    r.verify = "A-after";
    r.result = result;
    r.shown = "That sent O-K";
    return r;
}

// Cuts the 24-character head that Rec gives every UUID and keeps the order of the records, so a
// list can be compared with Id() values.
std::vector<std::string> Uuids(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const Record& r : records) out.push_back(r.uuid.substr(24));
    return out;
}

// Must pad exactly as Rec does: Id(4) is 000000000004, the tail of the UUID of Rec(4, ...).
std::string Id(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "%012d", n);
    return s;
}

// The store's class has the same name, but each sits in the unnamed namespace of its own source
// file, so the two do not clash.
class PgStore : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = ServerUrl();
        ASSERT_FALSE(base_.empty())
            << "no PostgreSQL test server: $VTR_PG_URL_FILE unset or empty (the pg_server_start "
               "test starts one; run through ctest)";
        admin_ = std::make_unique<Admin>(base_);
        ASSERT_TRUE(admin_->Ok()) << admin_->Error();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Lower case matters: the server folds an unquoted name in search_path to lower case,
        // while Admin::Ident quotes it and keeps its case. NewestFirstAtMostTheLimit becomes
        // t_newestfirstatmostthelimit, which means the same schema both ways.
        for (const char c : std::string(info->name()))
            schema_ += std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                           : '_';
        schema_ = "t_" + schema_;
        // A run that ended before TearDown leaves its schema behind, and the name is the same in
        // the next run, so the old one goes first.
        admin_->Query("DROP SCHEMA IF EXISTS " + admin_->Ident(schema_) + " CASCADE");
        admin_->Query("CREATE SCHEMA " + admin_->Ident(schema_));
        // The server's URL must already have a query part, since this goes on with an ampersand.
        // %3D is the equals sign inside the value of options; a bare one would not parse. The
        // application name marks the store's sessions in pg_stat_activity, and admin_, connected
        // through base_, does not carry it.
        url_ = base_ + "&options=-csearch_path%3D" + schema_ + "&application_name=" + schema_;
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when admin_ may be null or not
        // connected.
        if (admin_ && admin_->Ok())
            admin_->Query("DROP SCHEMA IF EXISTS " + admin_->Ident(schema_) + " CASCADE");
    }
    // admin_ does not have the test's schema in its search path, so its statements must name the
    // schema with the table.
    std::string Table(const std::string& name) const { return admin_->Ident(schema_) + "." + name; }

    std::string base_, url_, schema_;
    std::unique_ptr<Admin> admin_;
};

// The behaviour every backend shares, each case in a schema of its own on the test server.
std::unique_ptr<TestRegister> PgRegister() {
    static int made = 0;
    return std::make_unique<PgSchemaRegister>(
        ServerUrl(), "contract_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
}

INSTANTIATE_TEST_SUITE_P(Postgres, StoreContract,
                         testing::Values(StoreBackend{"Postgres", PgRegister,
                                                      "BIGSERIAL PRIMARY KEY"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PgStore, RecordsKeepEveryFieldAndAUuidOnlyOnce) {
    auto store = OpenPostgres(url_);
    Record full = Rec(1, 1'700'000'000'123);
    Record bare = Rec(2, 1'700'000'000'000, "", "read", "no-reply", "", std::nullopt, std::nullopt);
    store->Write(full);
    store->Write(bare);
    store->Write(full);  // a spool replayed after a crash
    Record changed = full;
    changed.result = "status 3";
    store->Write(changed);  // the UUID decides, not the contents

    EXPECT_EQ(admin_->Query("SELECT count(*) FROM " + Table("records")), "2");
    const std::vector<Record> got = store->Newest(10);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], bare);  // newest first: in the order of writing
    EXPECT_EQ(got[1], full);
    // And a second connection reads the same.
    EXPECT_EQ(OpenPostgres(url_)->Newest(10), got);
}

TEST_F(PgStore, ValuesAreStoredAsTheyAre) {
    const std::vector<std::string> values = {
        "O'Brien",
        "'); DROP TABLE records; --",
        "\"quoted\" and 'single'",
        "back\\slash \\x41 E'\\n'",
        "$1 $2 ? %s",
        "line one\nline two\ttab",
        "Gr\xc3\xb6\xc3\x9f"
        "e \xe2\x9c\x93",
        "",
    };
    auto store = OpenPostgres(url_);
    for (size_t i = 0; i < values.size(); ++i) {
        Record r = Rec(static_cast<int>(i), 1000 + static_cast<int64_t>(i));
        // The index makes each serial different, so BySerial finds exactly one row, even for the
        // empty value, whose serial is S7. As the value is part of the serial, it is also tried as
        // a search parameter.
        r.serial = "S" + std::to_string(i) + values[i];
        r.shown = values[i];
        r.fleetFile = values[i];
        r.networkName = values[i];
        store->Write(r);
        const std::vector<Record> back = store->BySerial(r.serial);
        ASSERT_EQ(back.size(), 1u) << values[i];
        EXPECT_EQ(back[0], r) << values[i];
    }
    // This also shows that the table outlived the value that spells out a DROP TABLE.
    EXPECT_EQ(admin_->Query("SELECT count(*) FROM " + Table("records")),
              std::to_string(values.size()));
}

TEST_F(PgStore, NewestFirstAtMostTheLimit) {
    auto store = OpenPostgres(url_);
    // Written out of time order, two in the same millisecond: the later written is newer,
    // whatever the benches' clocks said.
    for (const auto& [n, t] :
         std::vector<std::pair<int, int64_t>>{{1, 3000}, {2, 1000}, {3, 2000}, {4, 2000}, {5, 500}})
        store->Write(Rec(n, t));
    EXPECT_EQ(Uuids(store->Newest(3)), (std::vector<std::string>{Id(5), Id(4), Id(3)}));
    EXPECT_EQ(Uuids(store->Newest(10)),
              (std::vector<std::string>{Id(5), Id(4), Id(3), Id(2), Id(1)}));
    EXPECT_EQ(Uuids(store->Newest(1)), (std::vector<std::string>{Id(5)}));
    EXPECT_TRUE(store->Newest(0).empty());
}

TEST_F(PgStore, HistoryBySerialAndByIdent) {
    auto store = OpenPostgres(url_);
    store->Write(Rec(1, 1000, "111111", "read", "ok", "NETWORK1", 100, 1234));
    store->Write(Rec(2, 3000, "111111", "program", "ok", "NETWORK1", 100, 1235));
    store->Write(Rec(3, 2000, "222222", "program", "ok", "NETWORK1", 100, 1234));
    store->Write(Rec(4, 4000, "333333", "program", "ok", "NETWORK1", 101, 1234));
    store->Write(Rec(5, 5000, "", "read", "no-reply", "", std::nullopt, std::nullopt));
    store->Write(Rec(6, 500, "222222", "program", "status 3", "NETWORK1", 100, 1234));

    EXPECT_EQ(Uuids(store->BySerial("111111")), (std::vector<std::string>{Id(2), Id(1)}));
    EXPECT_EQ(Uuids(store->BySerial("222222")), (std::vector<std::string>{Id(6), Id(3)}));
    EXPECT_TRUE(store->BySerial("999999").empty());
    EXPECT_EQ(Uuids(store->ByIdent(100, 1234)), (std::vector<std::string>{Id(6), Id(3), Id(1)}));
    EXPECT_EQ(Uuids(store->ByIdent(101, 1234)), (std::vector<std::string>{Id(4)}));
    EXPECT_TRUE(store->ByIdent(100, 9999).empty());
}

// The server's plans for the register's look-ups (look-up-plans.h) on a register large enough
// that a plan by statistics is one a workshop's server would make: each reaches records and
// claims through its indexes, never by reading the table, nor by walking the row key's index in
// search of a few rows.
TEST_F(PgStore, EveryLookUpUsesItsIndexes) {
    OpenPostgres(url_);  // the schema, as the store makes it
    admin_->Query("SET search_path = " + admin_->Ident(schema_));
    admin_->Query(
        "INSERT INTO records (uuid, time_ms, bench, program, version, port, device, operation,"
        " serial, radio_version, prefix, ident, network_name, fleet_file, fleet_sha256,"
        " network_file, network_sha256, payloads, backup, verify, result, shown, b_sent,"
        " read_network_name, read_prefix, read_ident)"
        " SELECT lpad(to_hex(i), 8, '0') || '-' || md5(i::text), i, 'B', 'portprog', '1', 'COM1',"
        " '', 'program', 'S' || (i % 2000), '', 100 + i % 3, i % 4000, 'NET' || (i % 5), '', '',"
        " '', '', repeat('ab', 100), '', '', 'ok', '', 1, 'NET' || (i % 5), 100 + i % 3,"
        " (i + 1) % 4000 FROM generate_series(1, 60000) AS i");
    admin_->Query(
        "INSERT INTO claims SELECT 'c' || i, 'NET' || (i % 5), 100 + i % 3, i, 'S' || i, 'B', i"
        " FROM generate_series(1, 3000) AS i");
    admin_->Query("ANALYZE records");
    admin_->Query("ANALYZE claims");
    int n = 0;
    for (const LookUpPlan& p : LookUpPlans()) {
        const std::string name = "plan_" + std::to_string(++n);
        admin_->Query("PREPARE " + name + " AS " + sql::Dialect(p.statement, "\"C\""));
        std::string values;
        for (const std::string& v : p.values)
            values += (values.empty() ? "" : ", ") + std::string("'") + v + "'";
        const std::vector<std::string> plan =
            admin_->Column("EXPLAIN EXECUTE " + name + "(" + values + ")");
        std::string shown;
        for (const std::string& line : plan) shown += "\n  " + line;
        SCOPED_TRACE(std::string(p.what) + ":" + shown);
        ASSERT_FALSE(plan.empty());
        int indexed = 0;
        for (const std::string& line : plan) {
            EXPECT_EQ(line.find("Seq Scan"), std::string::npos) << line;
            const size_t on = line.find(" on ");
            // A heap scan of a bitmap reads the rows its index scans below it found.
            if (line.find("Scan") == std::string::npos || on == std::string::npos ||
                line.find("Bitmap Heap Scan") != std::string::npos)
                continue;
            bool known = false;
            for (const std::string& index : p.pgIndexes)
                known = known || line.find(" " + index + " ") != std::string::npos ||
                        line.ends_with(" " + index);
            EXPECT_TRUE(known) << line;
            EXPECT_TRUE(p.newestByRowKey || line.find("records_pkey") == std::string::npos) << line;
            indexed += known;
        }
        EXPECT_GT(indexed, 0);
    }
}

// One run in a history: serial, operation, result, network name, prefix, ident, time.
TEST_F(PgStore, SchemaIsVersionedAndANewerOneRefused) {
    OpenPostgres(url_)->Write(Rec(1, 1000));
    EXPECT_EQ(
        admin_->Query("SELECT string_agg(version::text, ',') FROM " + Table("schema_version")),
        "4");
    // Opening again keeps the schema and the records.
    auto again = OpenPostgres(url_);
    EXPECT_EQ(again->Newest(5).size(), 1u);
    EXPECT_EQ(admin_->Query("SELECT count(*) FROM " + Table("schema_version")), "1");
    again.reset();

    admin_->Query("UPDATE " + Table("schema_version") + " SET version = 5");
    try {
        OpenPostgres(url_);
        FAIL() << "a newer schema was opened";
    } catch (const StoreError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("newer"), std::string::npos) << text;
        EXPECT_NE(text.find("vtr_test"), std::string::npos) << text;  // the database
        EXPECT_NE(text.find("version 5"), std::string::npos) << text;
    }
    // Refused, not changed.
    EXPECT_EQ(admin_->Query("SELECT version FROM " + Table("schema_version")), "5");
    EXPECT_EQ(admin_->Query("SELECT count(*) FROM " + Table("records")), "1");
}

TEST_F(PgStore, WhereNamesTheServerWithoutThePassword) {
    auto store = OpenPostgres(url_ + "&password=secret");
    // After connecting, Where() is built from the live connection's database, host, port and user,
    // not from the text of the URL.
    const std::string where = store->Where();
    EXPECT_EQ(where.find("secret"), std::string::npos) << where;
    EXPECT_NE(where.find("vtr_test"), std::string::npos) << where;
    EXPECT_NE(where.find("/tmp/vtr-pg."), std::string::npos) << where;  // the socket directory
}

// A directory for a Unix socket, removed at the end.
struct SocketDir {
    SocketDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be an array that can be
        // changed, not a pointer to a literal.
        char tmpl[] = "/tmp/vtr-pgtest.XXXXXX";
        path = mkdtemp(tmpl);
    }
    // Removes the contents as well: a bound socket leaves its file in the directory even after it
    // is closed.
    ~SocketDir() { std::filesystem::remove_all(path); }
    std::string path;
};

TEST(PgStoreDown, NoServerIsAQuickErrorWithoutThePassword) {
    SocketDir dir;  // no server in it
    const std::vector<std::string> urls = {
        "postgresql:///vtr?host=" + dir.path + "&user=vtr&password=secret",
        "postgresql://vtr:secret@/vtr?host=" + dir.path,
        "postgresql://vtr:s%65cret@/vtr?host=" + dir.path,
        "host=" + dir.path + " dbname=vtr user=vtr password=secret",
        "host=" + dir.path + " dbname=vtr password='secret' user=vtr",
        "postgresql:///vtr?host=" + dir.path + "&sslpassword=secret",
        // Not parsed by libpq, which echoes the URL.
        "postgresql://vtr:secret@[::1/vtr",
        "postgresql:///vtr?host=" + dir.path + "&password=secret&nonsense=1",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        const auto start = Clock::now();
        try {
            OpenPostgres(url);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.find("secret"), std::string::npos) << text;
            EXPECT_NE(text.find("PostgreSQL"), std::string::npos) << text;
        }
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));  // no 2-s time-out
    }
}

TEST(PgStoreDown, AServerThatNeverAnswersTimesOut) {
    // A socket that takes the connection and never replies: without a time-out libpq waits
    // for ever.
    SocketDir dir;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock = dir.path + "/.s.PGSQL.5432";
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 8), 0);

    // The cases wait side by side on the one socket: the real time-outs are waited out once.
    struct Case {
        std::string query;
        double atLeast, below;  // seconds
    };
    const std::vector<Case> cases = {{"", 1.5, 4.0}, {"&connect_timeout=4", 3.5, 6.0}};
    std::vector<double> took(cases.size());
    std::vector<int> refused(cases.size(), 0);
    std::vector<std::thread> waits;
    for (size_t i = 0; i < cases.size(); ++i)
        waits.emplace_back([&, i] {
            const auto start = Clock::now();
            try {
                OpenPostgres("postgresql:///vtr?host=" + dir.path + "&user=vtr" + cases[i].query);
            } catch (const StoreError&) {
                refused[i] = 1;
            }
            took[i] = std::chrono::duration<double>(Clock::now() - start).count();
        });
    for (std::thread& t : waits) t.join();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].query);
        EXPECT_EQ(refused[i], 1) << "opened, or another error than the store's";
        EXPECT_GE(took[i], cases[i].atLeast);
        EXPECT_LT(took[i], cases[i].below);
    }
    close(fd);
}

TEST_F(PgStore, TwoClientsAtOnceBothGetTheirRows) {
    // Both start on the empty schema at the same moment, so both also create it at once.
    constexpr int kOwn = 40, kShared = 10;
    std::latch go(2);
    // Each thread writes only its own element, and the test reads them after both joins, so no
    // lock is needed.
    std::vector<std::string> errors(2);
    // The error is caught inside the thread, because an exception leaving a std::thread's function
    // ends the whole process.
    auto client = [&](int which) {
        go.arrive_and_wait();
        try {
            auto store = OpenPostgres(url_);
            // For i from 0 to 9 both clients write the same numbers. From 10 to 49 client 0 writes
            // 1010 to 1049 and client 1 writes 2010 to 2049.
            for (int i = 0; i < kOwn + kShared; ++i) {
                // The shared ones, the same UUIDs from both, are written by both in turn.
                const int n = i < kShared ? i : 1000 * (which + 1) + i;
                store->Write(Rec(n, 1000 + i, "S" + std::to_string(which)));
            }
        } catch (const StoreError& e) {
            errors[which] = e.what();
        }
    };
    std::thread a(client, 0), b(client, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    auto store = OpenPostgres(url_);
    std::set<std::string> seen;
    for (const Record& r : store->Newest(1000)) seen.insert(r.uuid.substr(24));
    // 2 * 40 + 10 = 90: a shared record written by both counts once, and neither client failed on
    // it.
    EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kOwn + kShared));
    for (int which = 0; which < 2; ++which)
        for (int i = kShared; i < kOwn + kShared; ++i)
            EXPECT_TRUE(seen.count(Id(1000 * (which + 1) + i))) << which << " " << i;
    // The advisory lock in the store's Prepare lets one client create the schema; the other waits,
    // then finds the table and adds no second version row.
    EXPECT_EQ(admin_->Query("SELECT count(*) FROM " + Table("schema_version")), "1");
}

TEST_F(PgStore, AConnectionTheServerDroppedIsOpenedAgain) {
    auto store = OpenPostgres(url_);
    store->Write(Rec(1, 1000));
    // The backend of the store ends, as when the server restarts or cuts an idle connection.
    EXPECT_EQ(admin_->Query("SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                            "WHERE application_name = '" +
                            schema_ + "'"),
              "1");
    // The store learns of the loss only when this statement fails. It then reconnects, forgets its
    // prepared statements, since the new session has none, and sends the write again.
    store->Write(Rec(2, 2000));
    // Two rows: the repeated write was neither lost nor doubled, and the reopened connection still
    // uses the test's schema.
    EXPECT_EQ(store->Newest(10).size(), 2u);
}

// What a bench asks of the register while another bench holds a lock in its way.
struct Waited {
    std::string name;
    double boundSeconds;  // the bound the store gives it
    std::function<void(Store&)> ask;
};

const std::vector<Waited>& AskedUnderALock() {
    static const std::vector<Waited> asked = {
        {"claim", 2.0,
         [](Store& s) {
             s.Claim({"c-1", "NETWORK1", 100, 1234, "100001", "bench-2", 5000});
         }},
        {"holder look-up", 2.0, [](Store& s) { s.HolderOf("NETWORK1", 100, 1234); }},
        {"free ident search", 2.0,
         [](Store& s) { s.NextFreeIdent("NETWORK1", 100, 1234, "100001", "", 5000); }},
        {"record write", 3.0, [](Store& s) { s.Write(Rec(7, 7000)); }},
    };
    return asked;
}

// Another bench's open transaction holds the register's tables, as a long write or a program
// stopped in a debugger would, until it is closed; the server ends it after 6 s, so that a store
// that waits for ever fails the test instead of hanging it.
std::unique_ptr<Admin> HoldTables(const std::string& url, const std::string& records,
                                  const std::string& claims) {
    auto other = std::make_unique<Admin>(url);
    other->Query("SET idle_in_transaction_session_timeout = '6s'");
    other->Query("BEGIN");
    other->Query("LOCK TABLE " + records + ", " + claims + " IN ACCESS EXCLUSIVE MODE");
    return other;
}

TEST_F(PgStore, ALockInTheWayIsBusyWithinTheBound) {
    auto store = OpenPostgres(url_);
    store->Write(Rec(1, 1000));
    for (const Waited& w : AskedUnderALock()) {
        SCOPED_TRACE(w.name);
        auto other = HoldTables(base_, Table("records"), Table("claims"));
        const auto start = Clock::now();
        try {
            w.ask(*store);
            ADD_FAILURE() << "answered through the lock";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), StoreError::Kind::kBusy) << e.what();
            EXPECT_EQ(e.reason(), "locked by another bench") << e.what();
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        EXPECT_GE(took.count(), w.boundSeconds - 0.1);
        EXPECT_LT(took.count(), w.boundSeconds + 1.0);
    }
    // The bounds were for those transactions only: the connection goes on as before.
    EXPECT_EQ(store->Newest(5).size(), 1u);
    EXPECT_EQ(store->HolderOf("NETWORK1", 100, 1234), (Held("100001", 1000, "bench-1")));
}

TEST_F(PgStore, AClaimRowAnotherBenchIsWritingIsBusyWithinTheBound) {
    auto store = OpenPostgres(url_);
    Admin other(url_);
    other.Query("SET idle_in_transaction_session_timeout = '6s'");
    other.Query("BEGIN");
    other.Query(
        "INSERT INTO claims (claim_id, network_name, prefix, ident, serial, bench, time_ms) "
        "VALUES ('c-other', 'NETWORK1', 100, 1234, '200002', 'bench-9', 4000)");
    const auto start = Clock::now();
    try {
        store->Claim({"c-1", "NETWORK1", 100, 1234, "100001", "bench-2", 5000});
        ADD_FAILURE() << "claimed past the other bench's row";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::kBusy) << e.what();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
    other.Query("ROLLBACK");
    EXPECT_TRUE(store->Claim({"c-1", "NETWORK1", 100, 1234, "100001", "bench-2", 5000}).claimed);
}

TEST_F(PgStore, AHistoryLookUpWaitsPastTheBoundsForALock) {
    auto store = OpenPostgres(url_);
    store->Write(Rec(1, 1000));
    auto other = HoldTables(base_, Table("records"), Table("claims"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        other.reset();
    });
    const auto start = Clock::now();
    EXPECT_EQ(store->Newest(5).size(), 1u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3400));
    release.join();
}

// A stop signal sent to the thread that waits on the server, as the kernel delivers SIGTERM to
// the program, with the handlers of the modes without the screens installed.
class StopAfter {
  public:
    explicit StopAfter(std::chrono::milliseconds delay)
        : target_(pthread_self()), thread_([this, delay] {
              std::this_thread::sleep_for(delay);
              pthread_kill(target_, SIGTERM);
          }) {}
    ~StopAfter() { thread_.join(); }

  private:
    pthread_t target_;
    std::thread thread_;
};

TEST_F(PgStore, AStopSignalEndsAStatementWaitingForALock) {
    auto store = OpenPostgres(url_);
    store->Write(Rec(1, 1000));
    std::vector<Waited> asked = AskedUnderALock();
    asked.push_back({"history look-up", -1, [](Store& s) { s.Newest(5); }});
    for (const Waited& w : asked) {
        SCOPED_TRACE(w.name);
        auto other = HoldTables(base_, Table("records"), Table("claims"));
        const auto start = Clock::now();
        {
            platform::StopSignalsCaught caught;
            StopAfter stop(std::chrono::milliseconds(300));
            try {
                w.ask(*store);
                ADD_FAILURE() << "answered through the lock";
            } catch (const Terminated& t) {
                EXPECT_EQ(t.signal(), SIGTERM);
            } catch (const StoreError& e) {
                ADD_FAILURE() << "a stop taken for a failure: " << e.what();
            }
        }
        // At the stop, well short of the shortest bound (2 s).
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1900));
        // Cancelled on the server too: nothing of the store's waits there any more.
        EXPECT_EQ(admin_->Query("SELECT count(*) FROM pg_stat_activity WHERE application_name = '" +
                                schema_ + "' AND wait_event_type = 'Lock'"),
                  "0");
    }
    // The connection is still good for the next statement.
    EXPECT_EQ(store->Newest(5).size(), 1u);
}

}  // namespace
}  // namespace vtr::reg
