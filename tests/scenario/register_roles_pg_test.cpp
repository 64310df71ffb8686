// A workshop's PostgreSQL register with an administrator and a bench role, on the test run's
// server (the pg fixture): the set-up as the administrator, then the benches as a role that
// writes history and cannot rewrite it. Each test has a database and roles of its own, made and
// dropped through the server's superuser (STATE/superuser-url beside STATE/url), so that the
// tests run side by side.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/register-query.h"
#include "cli/register-setup-mode.h"
#include "register/pg-setup.h"
#include "register/pg-test-register.h"
#include "register/schema.h"
#include "register/site-register.h"
#include "register/spool.h"
#include "register/store.h"
#include "register/uuid.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/pg-servers.h"

namespace vtr::test {
namespace {

std::string SuperuserUrl() {
    return BesideFixture("superuser-url");
}

// A connection of the test's own; it must connect.
class Conn : public reg::PgTestConn {
  public:
    // EXPECT rather than ASSERT, because a constructor cannot return early for its caller: a
    // failed connection is reported and the test runs on.
    explicit Conn(const std::string& url) : PgTestConn(url) { EXPECT_TRUE(Ok()) << Error(); }
};

// A workshop's database: an administrator role (LOGIN CREATEROLE) that owns it, and the name
// its bench role is to have; all of it dropped at the end.
class Workshop {
  public:
    // The tag keeps tests apart and the process id keeps runs apart: tag "bench" in process 4242
    // gives w_bench_4242, a_bench_4242 and b_bench_4242. Tags must be lower case, since PostgreSQL
    // folds the unquoted names in the SQL below to lower case, while UrlAs passes them as written.
    explicit Workshop(const std::string& tag)
        : su_(SuperuserUrl()),
          db_("w_" + tag + "_" + std::to_string(::getpid())),
          admin_("a_" + tag + "_" + std::to_string(::getpid())),
          bench_("b_" + tag + "_" + std::to_string(::getpid())) {
        // The server's socket and port: what stands between "?" and "&user=".
        const size_t query = su_.find('?') + 1;
        where_ = su_.substr(query, su_.find("&user=") - query);
        Conn su(su_);
        // Clears what a killed run with the same process id may have left, as CREATE ROLE and
        // CREATE DATABASE fail on a name that exists.
        Drop(su);
        // The bench role is not made here: creating it is part of the set-up under test, and that
        // is what the administrator needs CREATEROLE for.
        su.Query("CREATE ROLE " + admin_ + " LOGIN CREATEROLE");
        su.Query("CREATE DATABASE " + db_ + " OWNER " + admin_);
    }
    // Connections and stores that a test declares after its Workshop are destroyed before this
    // runs, so they are normally closed by the time the database goes.
    ~Workshop() {
        Conn su(su_);
        Drop(su);
    }
    std::string UrlAs(const std::string& role) const {
        return "postgresql:///" + db_ + "?" + where_ + "&user=" + role;
    }
    std::string AdminUrl() const { return UrlAs(admin_); }
    std::string BenchUrl() const { return UrlAs(bench_); }
    // For grants and catalogue queries on the register's own objects, which are visible only from
    // inside this database; the constructor and destructor use su_, as PostgreSQL will not drop
    // the database a session is connected to.
    std::string SuperuserInDb() const { return UrlAs("postgres"); }
    const std::string& Bench() const { return bench_; }
    const std::string& Admin() const { return admin_; }
    bool Ready() const { return !su_.empty(); }

  private:
    void Drop(Conn& su) {
        // The database goes first, because PostgreSQL refuses to drop a role that still owns a
        // database or holds privileges on objects in it. FORCE ends sessions that are still open
        // there.
        su.Query("DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
        su.Query("DROP ROLE IF EXISTS " + bench_);
        su.Query("DROP ROLE IF EXISTS " + admin_);
    }
    std::string su_, db_, admin_, bench_, where_;
};

// A closing newline adds no empty line at the end, and an empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// What the set-up can have changed, as the catalogue has it: the register's objects with their
// owners and privileges, its functions with their rights and settings, its triggers, the
// schema's and the database's privileges, the bench role, the schema's version.
std::string Catalogue(Conn& c, const std::string& bench) {
    // One sorted string, so that two equal states compare equal whatever order the rows come in.
    // The coalesce calls matter: a privilege list never changed from its default is NULL, which
    // would make the whole concatenation NULL, and string_agg would drop that object silently. The
    // md5 of a function's body shows a change of its code.
    return c.Query(
        "SELECT string_agg(x, E'\\n' ORDER BY x) FROM ("
        " SELECT 'class ' || relname || ' ' || relkind::text || ' ' || relowner::regrole || ' ' ||"
        " coalesce(relacl::text, '-') AS x FROM pg_class"
        " WHERE relnamespace = 'public'::regnamespace"
        " UNION ALL SELECT 'proc ' || proname || ' ' || proowner::regrole || ' ' || prosecdef ||"
        " ' ' || coalesce(proconfig::text, '-') || ' ' || coalesce(proacl::text, '-') || ' ' ||"
        " md5(prosrc) FROM pg_proc WHERE pronamespace = 'public'::regnamespace"
        " UNION ALL SELECT 'trigger ' || t.tgname || ' ' || t.tgenabled::text || ' ' || t.tgtype"
        " FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
        " WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal"
        " UNION ALL SELECT 'schema ' || coalesce(nspacl::text, '-') FROM pg_namespace"
        " WHERE nspname = 'public'"
        " UNION ALL SELECT 'database ' || coalesce(datacl::text, '-') FROM pg_database"
        " WHERE datname = current_database()"
        " UNION ALL SELECT 'role ' || rolname || ' ' || rolcanlogin || rolsuper || rolcreaterole"
        " || rolcreatedb FROM pg_roles WHERE rolname = '" +
        bench +
        "'"
        " UNION ALL SELECT 'version ' || string_agg(version::text, ',') FROM schema_version) s");
}

// --register-setup as the program's mode answers it.
struct Answer {
    int status;
    std::string out, err;
};
// Runs the mode inside the test process with two string streams, so that a test can check the
// status, the report and the error text separately.
Answer RunSetup(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    frame::SiteSettings site;
    const int status = cli::RunRegisterSetup({"portprog", args, site, out, err});
    return {status, out.str(), err.str()};
}

// Each call draws a new uuid, so two calls make two records even for the same serial and ident. To
// write one record twice, a test must keep the object and pass it again.
reg::Record ARecord(const std::string& serial, int ident) {
    reg::Record r;
    r.uuid = reg::NewUuid();
    r.timeMs = 1000;
    r.bench = "bench-1";
    r.program = "portprog";
    r.operation = "program";
    r.serial = serial;
    r.networkName = "NETA";
    r.prefix = 100;
    r.ident = ident;
    r.bSent = true;
    r.result = "ok";
    return r;
}

TEST(RegisterRoles, SetUpTwiceChangesNothingTheSecondTime) {
    Workshop w("twice");
    ASSERT_TRUE(w.Ready()) << "no superuser URL beside $VTR_PG_URL_FILE";
    const Answer first = RunSetup({"--register-setup", w.AdminUrl(), "--bench-role", w.Bench()});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> lines = Lines(first.out);
    const std::string& b = w.Bench();
    // Whole lines are looked up, in any order, and other lines may stand between them. The records
    // table gets no UPDATE or DELETE; the sequence needs USAGE because an insert draws the
    // record's id from it.
    for (const std::string& line :
         {std::string("created table records"), std::string("created table claims"),
          std::string("created trigger records_append_only"),
          std::string("created function records_replace_stand_in"),
          std::string("created schema version 4"),
          "created role " + b + " (LOGIN, no password: give it one with \\password " + b +
              " in psql)",
          "granted SELECT on table schema_version to " + b,
          "granted SELECT, INSERT on table records to " + b,
          "granted USAGE on sequence records_id_seq to " + b,
          "granted SELECT, INSERT, UPDATE, DELETE on table claims to " + b,
          "granted EXECUTE on function records_replace_stand_in to " + b})
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << first.out;
    Conn admin(w.AdminUrl());
    // The schema is the administrator's, the stand-in's function runs with its rights in the
    // register's schema alone, and PUBLIC may not run it.
    EXPECT_EQ(admin.Query("SELECT relowner::regrole FROM pg_class WHERE relname = 'records'"),
              w.Admin());
    // pg_temp is named last because PostgreSQL otherwise searches the temporary schema first, and
    // a caller's temporary table called records would be taken for the register's by a function
    // running with its owner's rights.
    EXPECT_EQ(admin.Query("SELECT prosecdef::text || ' ' || proconfig::text || ' ' ||"
                          " has_function_privilege('public', oid, 'EXECUTE')::text FROM pg_proc"
                          " WHERE proname = 'records_replace_stand_in'"),
              "true {\"search_path=public, pg_temp\"} false");
    // The reference for both comparisons below; it must be taken after the first set-up and before
    // anything else touches the database.
    const std::string made = Catalogue(admin, b);

    const Answer second = RunSetup({"--register-setup", w.AdminUrl(), "--bench-role", b});
    EXPECT_EQ(second.status, 0) << second.err;
    // An exact match: any further line would mean that the run reported a change. The catalogue is
    // compared as well, to catch a change made without a report.
    EXPECT_EQ(second.out, "schema already at version 4\n");
    EXPECT_EQ(Catalogue(admin, b), made);

    // A grant too many, and PUBLIC's CREATE in the schema, given by hand: the next run takes
    // back those and nothing else, and the one after it has nothing to do.
    Conn su(w.SuperuserInDb());
    // PostgreSQL records a superuser's grant on a table as made by the table's owner, which lets
    // the administrator's next set-up revoke it.
    su.Query("GRANT UPDATE, DELETE ON records TO " + b);
    su.Query("GRANT CREATE ON SCHEMA public TO PUBLIC");
    // The whole list is compared, not looked up with Has, so that a revoke too many fails the
    // test.
    EXPECT_EQ(Lines(RunSetup({"--register-setup", w.AdminUrl(), "--bench-role", b}).out),
              (std::vector<std::string>{"schema already at version 4",
                                        "revoked DELETE, UPDATE on table records from " + b,
                                        "revoked CREATE on schema public from PUBLIC"}));
    // Back to the first snapshot: the revokes left the bench its SELECT and INSERT on records.
    EXPECT_EQ(Catalogue(admin, b), made);
    EXPECT_EQ(RunSetup({"--register-setup", w.AdminUrl(), "--bench-role", b}).out,
              "schema already at version 4\n");
}

TEST(RegisterRoles, TheBenchWritesHistoryAndCannotRewriteIt) {
    Workshop w("bench");
    ASSERT_TRUE(w.Ready());
    // This creates the bench role too, so it must come before the first connection with BenchUrl.
    reg::SetUpPostgres(w.AdminUrl(), w.Bench());

    // Everything a bench asks of the store.
    auto store = reg::OpenPostgres(w.BenchUrl());
    EXPECT_EQ(store->SchemaAdvice(), "");
    const reg::Record held = ARecord("111111", 1);
    store->Write(held);
    store->Write(held);  // a spool replayed twice: no second record, no change
    // Up to five are asked for and one comes back, equal in every field that the record's
    // comparison covers.
    EXPECT_EQ(store->Newest(5), (std::vector<reg::Record>{held}));
    EXPECT_EQ(store->BySerial("111111").size(), 1u);
    EXPECT_EQ(store->ByIdent(100, 1).size(), 1u);
    EXPECT_EQ(store->ByUuidPrefix(held.uuid.substr(0, 8), 2).size(), 1u);
    EXPECT_EQ(store->HolderOf("NETA", 100, 1)->serial, "111111");
    // Refused because ident 1 is held by serial 111111 through its record, and this claim is for
    // serial 222222.
    EXPECT_FALSE(store->Claim({"c-1", "NETA", 100, 1, "222222", "bench-2", 0}).claimed);
    EXPECT_TRUE(store->Claim({"c-2", "NETA", 100, 2, "222222", "bench-2", 0}).claimed);
    // From ident 1 upwards: 1 is taken by the record of 111111 and 2 by the claim c-2, so the
    // answer is 3. The claim must still stand here; once it is released, ident 2 is free again.
    EXPECT_EQ(store->NextFreeIdent("NETA", 100, 1, "333333", "", 0).ident, 3);
    store->Release("c-2");

    struct Case {
        const char* who;
        std::string sql;
        const char* state;  // the SQLSTATE of the refusal
        const char* says;
    };
    // Two guards are told apart by SQLSTATE. The bench meets 42501, a lack of privilege, which for
    // changes to a table or its triggers reads as not being the owner. The administrator owns the
    // tables and has those rights, so his statements get as far as the append-only trigger, whose
    // own exception is P0001.
    const std::vector<Case> cases = {
        {"bench", "UPDATE records SET result = 'changed'", "42501", "permission denied"},
        {"bench", "DELETE FROM records", "42501", "permission denied"},
        {"bench", "TRUNCATE records", "42501", "permission denied"},
        {"bench", "UPDATE schema_version SET version = 9", "42501", "permission denied"},
        {"bench", "DROP TRIGGER records_append_only ON records", "42501", "owner"},
        {"bench", "ALTER TABLE records DISABLE TRIGGER ALL", "42501", "owner"},
        {"bench", "CREATE TABLE records_copy (id integer)", "42501", "permission denied"},
        {"bench", "CREATE INDEX records_bench ON records (bench)", "42501", "owner"},
        {"administrator", "UPDATE records SET result = 'changed'", "P0001", "append-only"},
        {"administrator", "DELETE FROM records", "P0001", "append-only"},
    };
    Conn bench(w.BenchUrl());
    Conn admin(w.AdminUrl());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + ": " + c.sql);
        // Any other name than "bench" picks the administrator's connection.
        const std::string why = (std::string(c.who) == "bench" ? bench : admin).Refusal(c.sql);
        // The refusal's text starts with the SQLSTATE, which has five characters.
        EXPECT_EQ(why.substr(0, 5), c.state) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // The stand-in's function, called by hand on a record that is none, changes nothing.
    bench.Query(
        "SELECT records_replace_stand_in(jsonb_populate_record(t, '{\"result\": \"forged\"}'))"
        " FROM records t");
    // jsonb_populate_record replaces only the columns its JSON names, so the row passed in had the
    // real record's uuid and just another result. Had the function accepted it, this would read
    // "forged".
    EXPECT_EQ(admin.Query("SELECT string_agg(result, ',') FROM records"), "ok");
    EXPECT_EQ(store->Newest(5), (std::vector<reg::Record>{held}));
}

TEST(RegisterRoles, AStandInGivesWayToItsRunsRecordWrittenByTheBench) {
    Workshop w("standin");
    ASSERT_TRUE(w.Ready());
    reg::SetUpPostgres(w.AdminUrl(), w.Bench());
    auto store = reg::OpenPostgres(w.BenchUrl());
    reg::Record run = ARecord("222222", 2);
    ASSERT_TRUE(store->Claim({run.uuid, "NETA", 100, 2, "222222", "bench-1", 0}).claimed);
    Conn bench(w.BenchUrl());
    // 11 * 60000 ms puts the claim eleven minutes back, past its expiry. The bench role can do
    // this itself, since it holds UPDATE on claims.
    bench.Query("UPDATE claims SET time_ms = time_ms - 11 * 60000");
    // It asks for ident 3, not 2: an expired claim is dealt with even when the new one is for
    // another ident.
    store->Claim({"c-next", "NETA", 100, 3, "333333", "bench-2", 0});  // meets the expired one
    ASSERT_EQ(bench.Query("SELECT result FROM records WHERE uuid = '" + run.uuid + "'"),
              "unfinished");
    store->Write(run);
    EXPECT_EQ(bench.Query("SELECT string_agg(result, ',') FROM records"), "ok");
    // The limit of 2 leaves room for a second record of the same uuid to show up.
    EXPECT_EQ(store->ByUuidPrefix(run.uuid, 2), (std::vector<reg::Record>{run}));
}

// The bench's virtual clock set to the test server's, as a bench on time is.
TEST(RegisterRoles, AProgrammingRunAndTheLookUpsWorkAsTheBench) {
    Workshop w("run");
    ASSERT_TRUE(w.Ready());
    reg::SetUpPostgres(w.AdminUrl(), w.Bench());
    FleetFixture b(false);
    b.WriteFleet(SampleFleet());
    // From here on the program knows only the bench role's URL; the administrator's served for the
    // set-up alone.
    b.s.site.registerAt = Postgres(w.BenchUrl());
    AtServerTime(b);
    b.s.Run(kToBoxes + "PY");
    EXPECT_EQ(b.Letters(), "RABDA");
    EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << b.s.Dump();
    const std::vector<reg::Record> records = b.s.RegisterRecords();
    // Must end the test on a mismatch, as the next check reads the first element.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].result, "ok");
    // No spool file means that the record went to the server during the run and is not waiting to
    // be sent.
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));

    const std::string csv = b.s.dir.Path() + "/all.csv";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;  // on standard output
    };
    // The run left a single record, with serial 123456 and ident 5/1234, so each look-up must come
    // to that one. The CSV goes to its file, and standard output carries just the count.
    for (const Case& c : {Case{"newest", {"--register"}, "123456"},
                          Case{"by serial", {"--register-find", "123456"}, "123456"},
                          Case{"by ident", {"--register-find", "5/1234"}, "123456"},
                          Case{"as CSV", {"--register-csv", csv}, "1 record written"}}) {
        SCOPED_TRACE(c.what);
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunRegisterQuery("portprog", cli::ParseRegisterQuery(c.args),
                                        b.s.site.registerAt, out, err),
                  0)
            << err.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
}

TEST(RegisterRoles, ABenchMeetingNoSchemaSaysSoOnceAndSpools) {
    Workshop w("noschema");
    ASSERT_TRUE(w.Ready());
    Conn su(w.SuperuserInDb());
    // The role can log in, but no set-up has run: the bench reaches the server and finds no tables
    // there.
    su.Query("CREATE ROLE " + w.Bench() + " LOGIN");
    FleetFixture b(false);
    b.s.site.registerAt = Postgres(w.BenchUrl());
    b.s.Run("");
    EXPECT_TRUE(
        b.s.Seen(24, 1, "MISTAKE -  Register: no schema - run portprog --register-setup - press"))
        << b.s.Dump();
    // The bench left the database as it was: it did not try to make the schema itself.
    EXPECT_EQ(su.Query("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"),
              "0");

    // Each program names itself; the records wait in the spool, the problem is told once.
    std::vector<std::string> told;
    {
        // In a block of its own, so that this register is gone before a second one opens the same
        // spool file below.
        reg::SiteRegister registry(b.s.site.registerAt, b.s.files, "mobprog");
        registry.TellProblemsTo([&told](const std::string& text) { told.push_back(text); });
        // A Problem means that records cannot go in for now; a Notice alone, as with an older
        // schema, goes with a register that still takes them.
        EXPECT_EQ(registry.Problem(), "no schema");
        EXPECT_EQ(registry.Notice(), "Register: no schema - run mobprog --register-setup");
        // A text returned here means that the record did not reach the server; it is kept in the
        // spool, as the end of this test shows.
        EXPECT_NE(registry.Write(ARecord("111111", 1)), "");
        EXPECT_NE(registry.Write(ARecord("111111", 2)), "");
        EXPECT_EQ(registry.Close(), "");
    }
    // One text for the start and two failed writes together. The size must hold before told[0] is
    // read.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("--register-setup"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(w.Bench()), std::string::npos) << told[0];
    EXPECT_TRUE(b.s.HasFile(reg::kSpoolFile));

    // Once the administrator has set it up, the spool goes in.
    reg::SetUpPostgres(w.AdminUrl(), w.Bench());
    // Nothing is written through this second register: opening it is enough to send the spool and
    // remove its file.
    reg::SiteRegister registry(b.s.site.registerAt, b.s.files, "mobprog");
    EXPECT_EQ(registry.Problem(), "");
    EXPECT_EQ(registry.Notice(), "");
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    // The two records written through mobprog; the earlier start without keys added none.
    EXPECT_EQ(reg::OpenPostgres(w.BenchUrl())->Newest(5).size(), 2u);
}

TEST(RegisterRoles, ABenchMeetingAnOlderSchemaWritesOnAndSaysSoOnce) {
    Workshop w("old");
    ASSERT_TRUE(w.Ready());
    {
        // Version 3 as a program of that version made it, and a bench role granted by hand.
        Conn admin(w.AdminUrl());
        admin.Query(reg::sql::kVersionTable);
        std::string table = reg::sql::kRecordsTable;
        // The table's text leaves the id column's type open, as %ID%, four characters long.
        // BIGSERIAL also creates the sequence records_id_seq, which the grant below names.
        table.replace(table.find("%ID%"), 4, "BIGSERIAL PRIMARY KEY");
        admin.Query(table);
        for (const char* s : reg::sql::kIndexes) admin.Query(s);
        // The upgrades build on each other, so they run in order, and stop at 3 so that the set-up
        // has version 4 left to do.
        for (const char* s : reg::sql::kUpgradeTo2) admin.Query(s);
        for (const char* s : reg::sql::kUpgradeTo3) admin.Query(s);
        admin.Query("INSERT INTO schema_version (version) VALUES (3)");
        const std::string& b = w.Bench();
        admin.Query("CREATE ROLE " + b + " LOGIN");
        admin.Query("GRANT SELECT ON schema_version TO " + b);
        admin.Query("GRANT SELECT, INSERT ON records TO " + b);
        admin.Query("GRANT USAGE ON SEQUENCE records_id_seq TO " + b);
        admin.Query("GRANT SELECT, INSERT, UPDATE, DELETE ON claims TO " + b);
    }
    FleetFixture b(false);
    b.s.site.registerAt = Postgres(w.BenchUrl());
    AtServerTime(b);
    b.s.Run("");
    EXPECT_TRUE(
        b.s.Seen(24, 1, "MISTAKE -  Register: old schema - run portprog --register-setup - press"))
        << b.s.Dump();

    std::vector<std::string> told;
    {
        reg::SiteRegister registry(b.s.site.registerAt, b.s.files, "engterm");
        registry.TellProblemsTo([&told](const std::string& text) { told.push_back(text); });
        // No problem, but a notice: the older schema still takes records, and the set-up is only
        // advised.
        EXPECT_EQ(registry.Problem(), "");
        EXPECT_EQ(registry.Notice(), "Register: old schema - run engterm --register-setup");
        EXPECT_EQ(registry.Write(ARecord("111111", 1)), "");
        EXPECT_EQ(registry.Write(ARecord("111111", 2)), "");
    }
    // Two successful writes do not repeat the advice.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("version 3"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("--register-setup"), std::string::npos) << told[0];
    EXPECT_FALSE(b.s.HasFile(reg::kSpoolFile));
    Conn admin(w.AdminUrl());
    EXPECT_EQ(admin.Query("SELECT count(*) FROM records"), "2");
    // Still 3 after a program's start and two writes: a bench does not upgrade the schema.
    EXPECT_EQ(admin.Query("SELECT version FROM schema_version"), "3");

    // The administrator's set-up upgrades it; the bench is then told nothing.
    const std::vector<std::string> lines = reg::SetUpPostgres(w.AdminUrl(), w.Bench());
    EXPECT_TRUE(Has(lines, "upgraded schema version 3 to 4")) << lines.size();
    EXPECT_TRUE(Has(lines, "created trigger records_append_only"));
    EXPECT_EQ(reg::OpenPostgres(w.BenchUrl())->SchemaAdvice(), "");
    // The upgrade keeps the records written under version 3.
    EXPECT_EQ(admin.Query("SELECT count(*) FROM records"), "2");
}

// The statements of the README's clean-up, after `marker`: the code block that follows it.
std::string ReadmeBlock(const std::string& marker) {
    // Two levels up from the script: /src/tests/pg.sh leads to /src/README.md.
    const std::filesystem::path readme =
        std::filesystem::path(VTR_PG_SCRIPT).parent_path().parent_path() / "README.md";
    std::ifstream in(readme);
    std::string line, block;
    bool found = false, inBlock = false;
    while (std::getline(in, line)) {
        if (!found) {
            // Fences before the marker are passed over, and the marker's own line is not part of
            // the block.
            found = line.find(marker) != std::string::npos;
        } else if (line.rfind("```", 0) == 0) {
            // The first fence after the marker opens the block and the second closes it. Only the
            // start of the line is compared, so an opening fence may name a language.
            if (inBlock) return block;
            inBlock = true;
        } else if (inBlock) {
            block += line + "\n";
        }
    }
    // Reached when the file cannot be read, the marker is not there, or the block is not closed
    // before the file ends.
    ADD_FAILURE() << "no code block after '" << marker << "' in " << readme;
    return "";
}

// The README's clean-up, on each store: the records of the bench it names go, the others stay,
// and the guard is back at the end.
TEST(ReadmeCleanUp, OnAnSqliteRegister) {
    TempDir dir;
    const std::string file = dir.Path() + "/register.db";
    reg::Record test = ARecord("111111", 1), kept = ARecord("222222", 2);
    // The README's statements delete by this bench name; the other record keeps bench-1 from
    // ARecord and must survive.
    test.bench = "test-bench";
    {
        // The block closes the store before the test opens the file with a connection of its own.
        auto store = reg::OpenSqlite(file);
        store->Write(test);
        store->Write(kept);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Returns an empty text on success, otherwise SQLite's message, copied before sqlite3_free
    // releases it.
    auto run = [db](const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string why = rc == SQLITE_OK ? "" : error ? error : "refused";
        sqlite3_free(error);
        return why;
    };
    EXPECT_EQ(run(ReadmeBlock("(`sqlite3 register.db`)")), "");
    // A refused delete shows that the clean-up put the append-only trigger back.
    EXPECT_NE(run("DELETE FROM records").find("append-only"), std::string::npos);
    sqlite3_close(db);
    EXPECT_EQ(reg::OpenSqlite(file)->Newest(5), (std::vector<reg::Record>{kept}));
}

TEST(ReadmeCleanUp, OnAPostgresRegister) {
    Workshop w("cleanup");
    ASSERT_TRUE(w.Ready());
    reg::SetUpPostgres(w.AdminUrl(), w.Bench());
    reg::Record test = ARecord("111111", 1), kept = ARecord("222222", 2);
    test.bench = "test-bench";
    {
        auto store = reg::OpenPostgres(w.BenchUrl());
        store->Write(test);
        store->Write(kept);
    }
    Conn admin(w.AdminUrl());
    // Deleting records is beyond the bench role, which wrote them, so the clean-up runs on the
    // administrator's connection.
    admin.Query(ReadmeBlock("On PostgreSQL, as the administrator"));
    // Even the table's owner is refused again afterwards.
    EXPECT_NE(admin.Refusal("DELETE FROM records").find("append-only"), std::string::npos);
    EXPECT_EQ(reg::OpenPostgres(w.BenchUrl())->Newest(5), (std::vector<reg::Record>{kept}));
}

TEST(RegisterRoles, AUrlHoldingAPasswordIsRefusedUnused) {
    Workshop w("password");
    ASSERT_TRUE(w.Ready());
    const std::string plain = w.AdminUrl();
    for (const std::string& url :
         {plain + "&password=secret",
          "postgresql://" + w.Admin() + ":secret@/" + plain.substr(plain.find(":///") + 4)}) {
        SCOPED_TRACE(url);
        const Answer a = RunSetup({"--register-setup", url});
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "");
        // The refusal must not repeat the password. The search is for its value, since the word
        // "password" also stands in this workshop's role and database names.
        EXPECT_EQ(a.err.find("secret"), std::string::npos) << a.err;
        EXPECT_NE(a.err.find("the URL holds a password"), std::string::npos) << a.err;
        EXPECT_NE(a.err.find("PGPASSWORD"), std::string::npos) << a.err;
    }
    // Nothing was made with it.
    Conn admin(plain);
    // The set-up refused before it changed anything: the schema holds no table, index or sequence.
    EXPECT_EQ(
        admin.Query("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"),
        "0");
}

TEST(RegisterRoles, ARoleWithMoreThanABenchsRightsIsRefusedAsTheBenchRole) {
    Workshop w("refused");
    ASSERT_TRUE(w.Ready());
    // The administrator owns the database and can create roles, and postgres is the superuser;
    // either would get round the limits the bench role exists to keep.
    for (const std::string& role : {w.Admin(), std::string("postgres")}) {
        SCOPED_TRACE(role);
        const Answer a = RunSetup({"--register-setup", w.AdminUrl(), "--bench-role", role});
        EXPECT_EQ(a.status, 2);
        EXPECT_NE(a.err.find("the benches' role must have a bench's rights alone"),
                  std::string::npos)
            << a.err;
    }
}

}  // namespace
}  // namespace vtr::test
