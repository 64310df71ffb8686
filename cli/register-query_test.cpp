// Looking into the register from the command line of portprog, mobprog and engterm: each
// program's main with its arguments, in a temporary working directory holding the register
// (built with the SQLite store) and site.cfg, standard output and error caught.
#include "cli/register-query.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "register/json-line.h"
#include "register/store.h"
#include "register/uuid.h"
#include "tests/scenario/csv-reader.h"
#include "tests/scenario/harness.h"
#include "tests/scenario/program-main.h"

namespace vtr::cli {
namespace {

using reg::Record;

Record Exchange(int64_t ms, const std::string& program, const std::string& operation,
                const std::string& serial, std::optional<int> prefix, std::optional<int> ident,
                const std::string& result) {
    Record r;
    r.uuid = reg::NewUuid();
    r.timeMs = ms;
    r.bench = "bench-" + std::to_string(ms % 3);
    r.program = program;
    r.version = "1.0";
    r.port = "COM1";
    r.device = "/dev/ttyUSB0";
    r.operation = operation;
    r.serial = serial;
    r.prefix = prefix;
    r.ident = ident;
    r.networkName = prefix ? "NET-EAST" : "";
    r.payloads = "B0001,2\nD\"3\"\n";
    r.result = result;
    r.shown = "Radio " + serial + ", ok";
    return r;
}

// Ident 12/345 moved from radio 100001 to 100002; 100001 then got 12/346; an engterm download
// told no serial.
const Record kA = Exchange(1000, "portprog", "program", "100001", 12, 345, "ok");
const Record kB = Exchange(2000, "mobprog", "program", "100002", 12, 345, "verify-differs");
const Record kC = Exchange(3000, "portprog", "program", "100001", 12, 346, "ok");
const Record kD =
    Exchange(4000, "engterm", "engterm-download", "", std::nullopt, std::nullopt, "no-reply");

using Outcome = test::MainOutcome;

class RegisterQuery : public testing::Test {
  protected:
    RegisterQuery() : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
    }
    ~RegisterQuery() override { std::filesystem::current_path(before_); }

    // The program's main with these arguments.
    static Outcome Command(const std::vector<std::string>& args,
                           const std::string& program = "portprog") {
        return test::RunProgramMain(program, args);
    }

    static void Fill(const std::vector<Record>& records, const std::string& file = "register.db") {
        auto store = reg::OpenSqlite(file);
        for (const Record& r : records) store->Write(r);
    }
    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempDir dir_;
    std::filesystem::path before_;
};

TEST_F(RegisterQuery, NewestFirstAsATableInEachProgram) {
    Fill({kA, kB, kC, kD});
    for (const char* program : {"portprog", "mobprog", "engterm"}) {
        Outcome o = Command({"--register"}, program);
        EXPECT_EQ(o.status, 0) << program << ": " << o.err;
        EXPECT_EQ(o.out, reg::RecordTable({kD, kC, kB, kA})) << program;
        EXPECT_EQ(o.err, "");
    }
    std::istringstream lines(Command({"--register"}).out);
    std::string line;
    std::vector<std::string> times;
    while (std::getline(lines, line)) times.push_back(line.substr(0, 23));
    EXPECT_EQ(times,
              (std::vector<std::string>{"time (UTC)             ", "-----------------------",
                                        "1970-01-01 00:00:04.000", "1970-01-01 00:00:03.000",
                                        "1970-01-01 00:00:02.000", "1970-01-01 00:00:01.000"}));
}

TEST_F(RegisterQuery, TheNewestFiftyShownAndEveryRecordWritten) {
    std::vector<Record> records;
    for (int i = 1; i <= kNewestShown + 5; ++i)
        records.push_back(
            Exchange(i * 1000, "portprog", "read", std::to_string(200000 + i), 1, i, "ok"));
    Fill(records);
    Outcome o = Command({"--register"});
    EXPECT_EQ(o.status, 0);
    std::vector<Record> newest(records.rbegin(), records.rbegin() + kNewestShown);
    EXPECT_EQ(o.out, reg::RecordTable(newest) +
                         "(the newest 50 records; --register-csv FILE writes every one)\n");
    o = Command({"--register-csv", "all.csv"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "55 records written to all.csv\n");
    auto rows = test::ReadCsv(Read("all.csv"));
    ASSERT_EQ(rows.size(), records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i)  // oldest first
        EXPECT_EQ(rows[i + 1], reg::CsvFields(records[i])) << i;
}

TEST_F(RegisterQuery, FindsOneRadioOrOneIdent) {
    Fill({kA, kB, kC, kD});
    const std::pair<const char*, std::vector<Record>> cases[] = {
        {"100001", {kC, kA}},   {"100002", {kB}}, {"12/345", {kB, kA}},
        {"012/0345", {kB, kA}}, {"12/346", {kC}},
    };
    for (const auto& [key, want] : cases) {
        Outcome o = Command({"--register-find", key}, "mobprog");
        EXPECT_EQ(o.status, 0) << key << ": " << o.err;
        EXPECT_EQ(o.out, reg::RecordTable(want)) << key;
    }
    const std::pair<const char*, const char*> none[] = {
        {"100003", "portprog: no record of serial 100003 in the register (register.db)\n"},
        {"10000", "portprog: no record of serial 10000 in the register (register.db)\n"},
        {"12/347", "portprog: no record of prefix/ident 012/0347 in the register (register.db)\n"},
        {"0/0", "portprog: no record of prefix/ident 000/0000 in the register (register.db)\n"},
    };
    for (const auto& [key, told] : none) {
        Outcome o = Command({"--register-find", key});
        EXPECT_EQ(o.status, 1) << key;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, told);
    }
}

TEST_F(RegisterQuery, CsvHoldsEveryRecordWithAllItsFields) {
    Fill({kA, kB, kC, kD});
    std::filesystem::create_directory("out");
    Write("out/REG.csv", "old contents\n");
    Outcome o = Command({"--register-csv", "out/REG.csv"}, "engterm");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "engterm: out/REG.csv exists: it is not replaced without --force\n");
    EXPECT_EQ(Read("out/REG.csv"), "old contents\n");
    o = Command({"--register-csv", "out/REG.csv", "--force"}, "engterm");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "4 records written to out/REG.csv\n");
    auto rows = test::ReadCsv(Read("out/REG.csv"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], reg::CsvColumns());
    EXPECT_EQ(rows[1], reg::CsvFields(kA));
    EXPECT_EQ(rows[4], reg::CsvFields(kD));
    EXPECT_EQ(rows[2][9], "100002");              // serial
    EXPECT_EQ(rows[2][18], "B0001,2\nD\"3\"\n");  // payloads, quoted
    EXPECT_EQ(rows[4][11], "");                   // no prefix
    // An absolute path as well, and --force before the name.
    const std::string file = dir_.Path() + "/x.csv";
    EXPECT_EQ(Command({"--register-csv", file}).status, 0);
    EXPECT_EQ(test::ReadCsv(Read(file)), rows);
    EXPECT_EQ(Command({"--register-csv", "--force", file}).status, 0);
    // The name Files::Save would replace: the existing file in another letter case.
    o = Command({"--register-csv", dir_.Path() + "/X.CSV"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "portprog: " + dir_.Path() +
                         "/X.CSV exists (as x.csv): it is not replaced without --force\n");
}

TEST_F(RegisterQuery, AnEmptyRegisterMatchesNothing) {
    reg::OpenSqlite("register.db");  // the schema, no records
    Outcome o = Command({"--register"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "portprog: the register holds no records (register.db)\n");
    EXPECT_EQ(Command({"--register-find", "100001"}).status, 1);
    o = Command({"--register-csv", "empty.csv"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out,
              "0 records written to empty.csv (the register holds none: the heading row "
              "alone)\n");
    EXPECT_EQ(test::ReadCsv(Read("empty.csv")),
              std::vector<std::vector<std::string>>{reg::CsvColumns()});
}

TEST_F(RegisterQuery, AMissingRegisterIsNotCreated) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--register"}, {"--register-find", "100001"}, {"--register-csv", "out.csv"}}) {
        Outcome o = Command(args, "engterm");
        EXPECT_EQ(o.status, 1) << args[0];
        EXPECT_EQ(o.err, "engterm: no register here (register.db)\n");
        EXPECT_EQ(o.out, "");
    }
    Write("site.cfg", "register = elsewhere/reg.db\n");
    Outcome o = Command({"--register"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "portprog: no register here (elsewhere/reg.db)\n");
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"site.cfg"});
}

TEST_F(RegisterQuery, TheRegisterSiteCfgNames) {
    Fill({kA, kB}, "other.db");
    Fill({kC});
    Write("site.cfg", "register = other.db\n");
    Outcome o = Command({"--register-find", "12/345"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, reg::RecordTable({kB, kA}));
}

TEST_F(RegisterQuery, RegisterErrorsEndWithStatusTwo) {
    const std::vector<std::vector<std::string>> queries = {
        {"--register"}, {"--register-find", "12/345"}, {"--register-csv", "out.csv"}};
    struct Case {
        const char* site;    // site.cfg
        const char* making;  // what register.db is: "file" (damaged), "dir", or nothing
        std::string told;
    };
    const Case cases[] = {
        {"", "file",
         "mobprog: the register cannot be opened: register.db: file is not a database\n"},
        {"", "dir", "mobprog: the register register.db is a directory, not a register file\n"},
        {"register = off\n", "",
         "mobprog: register = off in site.cfg: there is no register to "
         "look into\n"},
        {"register = OFF\n", "file",
         "mobprog: register = off in site.cfg: there is no register "
         "to look into\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("register.db");
        Write("site.cfg", c.site);
        if (std::string(c.making) == "file") Write("register.db", std::string(4096, 'x'));
        if (std::string(c.making) == "dir") std::filesystem::create_directory("register.db");
        for (const auto& args : queries) {
            Outcome o = Command(args, "mobprog");
            EXPECT_EQ(o.status, 2) << c.site << c.making << " " << args[0];
            EXPECT_EQ(o.err, c.told) << args[0];
            EXPECT_EQ(o.out, "");
        }
        EXPECT_FALSE(std::filesystem::exists("out.csv"));
        if (std::string(c.making) == "file") {
            EXPECT_EQ(Read("register.db"), std::string(4096, 'x'));
        }
    }
}

TEST_F(RegisterQuery, AServerThatDoesNotAnswerIsNamedWithoutItsPassword) {
    // Port 1 on this machine: nothing listens there, the connection is refused at once.
    Write("site.cfg", "register = postgresql://workshop:s3cr3t@127.0.0.1:1/radios\n");
    Outcome o = Command({"--register"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("portprog: the register cannot be opened: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("127.0.0.1"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("s3cr3t"), std::string::npos) << o.err;
}

TEST_F(RegisterQuery, CsvNeverReplacesTheRegisterOrWritesHalfAFile) {
    Fill({kA, kB});
    const std::string spooled = reg::ToJsonLine(kC) + "\n";
    const std::string aside = "register.spool-" + reg::NewUuid() + ".replay";
    Write("register.spool", spooled);
    Write(aside, spooled);
    std::filesystem::create_directory("sub");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"register.db", "the register itself"},
        {"./register.db", "the register itself"},
        {"REGISTER.DB", "the register itself"},  // Files::Save finds register.db
        {"sub/../Register.db", "the register itself"},
        {"register.db-wal", "the register's -wal file"},  // not there yet
        {"REGISTER.DB-SHM", "the register's -shm file"},
        {"register.db-journal", "the register's -journal file"},
        {"register.spool", "the register's spool"},
        {"Register.Spool", "the register's spool"},
        {aside, "a file of the register's spool"},
        {"REGISTER.SPOOL-1.REPLAY", "a file of the register's spool"},
    };
#if !defined(_WIN32)
    // Links to the register and to the spool (wine makes no symbolic links).
    std::filesystem::create_symlink("../register.db", "sub/link.csv");
    std::filesystem::create_symlink("../register.spool", "sub/spool.csv");
    cases.push_back({"sub/link.csv", "the register itself"});
    cases.push_back({"sub/spool.csv", "the register's spool"});
#endif
    for (const auto& [target, what] : cases)
        for (bool force : {false, true}) {
            std::vector<std::string> args = {"--register-csv", target};
            if (force) args.push_back("--force");
            Outcome o = Command(args);
            EXPECT_EQ(o.status, 2) << target;
            EXPECT_EQ(o.err, "portprog: " + target + " is " + what + ": it is not overwritten\n");
        }
    EXPECT_EQ(reg::OpenSqlite("register.db")->Newest(10), (std::vector<Record>{kB, kA}));
    EXPECT_EQ(Read("register.spool"), spooled);
    EXPECT_EQ(Read(aside), spooled);
    EXPECT_EQ(dir_.Names(),
              (std::vector<std::string>{"register.db", "register.spool", aside, "sub"}));
    // The spool when the register is elsewhere, and a directory.
    Write("site.cfg", "register = sub/reg.db\n");
    Fill({kA}, "sub/reg.db");
    EXPECT_EQ(Command({"--register-csv", "register.db"}).status, 2);  // exists: no --force
    EXPECT_EQ(Command({"--register-csv", "sub/REG.DB", "--force"}).err,
              "portprog: sub/REG.DB is the register itself: it is not overwritten\n");
    EXPECT_EQ(Command({"--register-csv", "./register.spool", "--force"}).err,
              "portprog: ./register.spool is the register's spool: it is not overwritten\n");
    EXPECT_EQ(Command({"--register-csv", "sub", "--force"}).err,
              "portprog: sub is a directory, not a file to write\n");
    EXPECT_EQ(Read("register.spool"), spooled);
    Outcome o = Command({"--register-csv", "no-such-dir/out.csv"});
    EXPECT_EQ(o.status, 2);
    // The system's own words follow.
    EXPECT_EQ(o.err.rfind("portprog: no-such-dir/out.csv not written: ", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(RegisterQuery, TheLookUpsShowTheRecordsWaitingInTheSpool) {
    Fill({kA, kB});
    Record late = Exchange(500, "portprog", "program", "100001", 12, 347, "ok");  // older
    const std::string aside = "register.spool-" + reg::NewUuid() + ".replay";
    // kB waits as well: a replay that wrote it and stopped before removing its file.
    Write(aside, reg::ToJsonLine(late) + "\nno record\n" + reg::ToJsonLine(kB) + "\n");
    Write("register.spool", reg::ToJsonLine(kD) + "\n" + reg::ToJsonLine(kC) + "\n");
    Outcome o = Command({"--register"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, reg::RecordTable({kD, kC, late, kB, kA},
                                      {"register.spool", "register.spool", aside, "", ""}));
    EXPECT_NE(o.out.find("  waits in\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("is not yet in the register"), std::string::npos) << o.out;
    const std::tuple<const char*, std::vector<Record>, std::vector<std::string>> cases[] = {
        {"100001", {kC, late, kA}, {"register.spool", aside, ""}},
        {"12/347", {late}, {aside}},
        {"12/345", {kB, kA}, {}},  // none waiting: the table as before
    };
    for (const auto& [key, records, files] : cases) {
        o = Command({"--register-find", key});
        EXPECT_EQ(o.status, 0) << key << o.err;
        EXPECT_EQ(o.out, reg::RecordTable(records, files)) << key;
    }
    EXPECT_EQ(Command({"--register-find", "12/345"}).out, reg::RecordTable({kB, kA}));
    // Looking changes nothing; the CSV holds what is in the register.
    EXPECT_EQ(Read("register.spool"), reg::ToJsonLine(kD) + "\n" + reg::ToJsonLine(kC) + "\n");
    ASSERT_EQ(Command({"--register-csv", "out.csv"}).status, 0);
    EXPECT_EQ(test::ReadCsv(Read("out.csv")).size(), 3u);
    // With nothing in the register yet, the waiting records alone.
    std::filesystem::remove("register.db");
    reg::OpenSqlite("register.db");
    o = Command({"--register-find", "12/347"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, reg::RecordTable({late}, {aside}));
}

TEST_F(RegisterQuery, TheNoteAtStartNamesTheFilesRecordsWaitIn) {
    Write("register.db", std::string(4096, 'x'));  // damaged: the records stay where they wait
    Write("site.cfg", "com1 = /nonexistent/tty\n");
    const std::string note =
        "portprog: register not ready - register.db: file is not a database (records wait in ";
    auto first = [](const std::string& text) { return text.substr(0, text.find('\n') + 1); };
    EXPECT_EQ(first(Command({"--read"}).err), note + "register.spool)\n");  // where they will
    const std::string aside = "register.spool-" + reg::NewUuid() + ".replay";
    Write(aside, reg::ToJsonLine(kA) + "\n");
    EXPECT_EQ(first(Command({"--read"}).err), note + aside + ")\n");
    Write("register.spool", reg::ToJsonLine(kB) + "\n");
    EXPECT_EQ(first(Command({"--read"}).err), note + aside + ", register.spool)\n");
}

TEST_F(RegisterQuery, UsageErrorsEndWithStatusTwo) {
    Fill({kA});
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--register", "100001"}, "--register takes no argument"},
        {{"--register-find"}, "--register-find takes a serial number or PPP/IIII"},
        {{"--register-find", "1", "2"},
         "--register-find takes a serial number or PPP/IIII, one only"},
        {{"--register-find", ""}, "--register-find: a serial number or PPP/IIII is needed"},
        {{"--register-find", "12/"}, "--register-find: '12/' is no prefix/ident"},
        {{"--register-find", "128/1"}, "--register-find: '128/1' is no prefix/ident"},
        {{"--register-find", "1/8192"}, "--register-find: '1/8192' is no prefix/ident"},
        {{"--register-find", "a\tb"}, "--register-find: a serial number holds no control"},
        {{"--register-csv"}, "--register-csv takes a file name"},
        {{"--register-csv", ""}, "--register-csv takes a file name"},
        {{"--register-csv", "out/"}, "--register-csv takes a file name, not a directory"},
        {{"--register-csv", "a.csv", "b.csv"}, "--register-csv takes a file name, one only"},
        {{"--register-csv", "--force"}, "--register-csv takes a file name"},
        {{"--register-csv", "a.csv", "--force", "--force"},
         "--register-csv takes a file name, one only"},
        {{"--register-find", "1", "--force"},
         "--register-find takes a serial number or PPP/IIII, one only"},
        {{"--register-csv", "a.csv", "--help"}, "one option at a time"},
        {{"--ports", "--register"}, "one option at a time"},
        {{"--register-all"}, "unknown argument '--register-all'"},
    };
    for (const auto& [args, why] : cases) {
        for (const char* program : {"portprog", "engterm"}) {
            Outcome o = Command(args, program);
            EXPECT_EQ(o.status, 2) << args[0] << " " << program;
            EXPECT_EQ(o.err.rfind(std::string(program) + ": " + why, 0), 0u) << o.err;
            EXPECT_NE(o.err.find("Usage: " + std::string(program)), std::string::npos);
            EXPECT_EQ(o.out, "");
        }
    }
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"register.db"});
}

TEST_F(RegisterQuery, TheUsageTextNamesTheOptions) {
    for (const char* program : {"portprog", "mobprog", "engterm"}) {
        Outcome o = Command({"--help"}, program);
        EXPECT_EQ(o.status, 0);
        for (const char* option : {"--register ", "--register-find SERIAL", "--register-csv FILE"})
            EXPECT_NE(o.out.find(option), std::string::npos) << program << " " << option;
    }
}

}  // namespace
}  // namespace vtr::cli
