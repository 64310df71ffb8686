// Saves of the files layer: a link planted under a temporary name, the mode and owner of the
// file replaced, temporaries of killed saves, the question before replacing a file that another
// program changed.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/posix/stat-time.h"
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/errors.h"
#include "tests/scenario/harness.h"

namespace vtr::platform {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The umask for the life of the object.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

  private:
    mode_t old_;
};

TEST(FilesSave, PlantedLinksNeverWriteTheirTarget) {
    // Links under the temporary names point at a file of another directory. With every name
    // taken the save is refused; with the first taken it goes on under the next. Either way the
    // linked file and the links stay as they were.
    for (int planted : {kTemporaryAttempts, 1}) {
        test::TempDir dir, elsewhere;
        const std::string victim = elsewhere.Path() + "/precious";
        Write(victim, "keep me\n");
        Write(dir.Path() + "/TEST.NET", "old\r\n");
        for (int attempt = 0; attempt < planted; ++attempt)
            fs::create_symlink(victim,
                               dir.Path() + "/" + TemporaryName("TEST.NET", ::getpid(), attempt));
        Files files(dir.Path());
        if (planted == kTemporaryAttempts) {
            try {
                files.Save("TEST.NET", "new\r\n");
                ADD_FAILURE() << "saved with every temporary name taken";
            } catch (const RunError& e) {
                EXPECT_EQ(e.number(), kPathAccessError);
            }
            EXPECT_EQ(Contents(dir.Path() + "/TEST.NET"), "old\r\n");
        } else {
            EXPECT_TRUE(files.Save("TEST.NET", "new\r\n"));
            EXPECT_EQ(Contents(dir.Path() + "/TEST.NET"), "new\r\n");
        }
        EXPECT_EQ(Contents(victim), "keep me\n") << planted;
        EXPECT_EQ(Names(dir.Path()).size(), static_cast<size_t>(planted) + 1);
        for (int attempt = 0; attempt < planted; ++attempt)
            EXPECT_TRUE(
                fs::is_symlink(dir.Path() + "/" + TemporaryName("TEST.NET", ::getpid(), attempt)));
    }
}

TEST(FilesSave, ReplacedFileKeepsItsModeNewFileTakesTheUmask) {
    struct Case {
        std::optional<mode_t> old;  // nothing: a new file
        mode_t umask, expected;
    };
    for (const Case& c : {Case{0600, 022, 0600}, Case{0640, 077, 0640}, Case{0444, 022, 0444},
                          Case{std::nullopt, 022, 0644}, Case{std::nullopt, 027, 0640}}) {
        test::TempDir dir;
        const std::string path = dir.Path() + "/CUST1.FLE";
        if (c.old) {
            Write(path, "old\r\n");
            ::chmod(path.c_str(), *c.old);
        }
        {
            Umask mask(c.umask);
            EXPECT_TRUE(Files(dir.Path()).Save("CUST1.FLE", "new\r\n"));
        }
        EXPECT_EQ(Contents(path), "new\r\n");
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << c.old.value_or(0) << " " << c.umask;
    }
}

std::pair<uid_t, gid_t> OwnerOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_uid, st.st_gid};
}

TEST(FilesSave, ReplacedFileKeepsItsOwnerWherePermitted) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::TempDir dir;
    const std::string path = dir.Path() + "/CUST1.FLE";
    Write(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(Files(dir.Path()).Save("cust1.fle", "new\r\n"));
    EXPECT_EQ(OwnerOf(path), (std::pair<uid_t, gid_t>{65534, 65534}));
    EXPECT_EQ(Contents(path), "new\r\n");

    // An ordinary user may not give root's file back to root: the save goes on, the file is
    // the user's now, with the old mode.
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    ::chmod(path.c_str(), 0640);
    ::chmod(dir.Path().c_str(), 0777);
    ASSERT_EQ(::setegid(65534), 0);
    ASSERT_EQ(::seteuid(65534), 0);
    bool saved = Files(dir.Path()).Save("CUST1.FLE", "user's\r\n");
    [[maybe_unused]] int back = ::seteuid(0) + ::setegid(0);
#if defined(__linux__)
    ::prctl(PR_SET_DUMPABLE, 1);  // as it was before the change of user
#endif
    EXPECT_TRUE(saved);
    EXPECT_EQ(OwnerOf(path), (std::pair<uid_t, gid_t>{65534, 65534}));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Contents(path), "user's\r\n");
}

// The id of a process that has ended.
pid_t GoneProcess() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(FilesSave, TemporariesOfEndedProcessesAreRemoved) {
    test::TempDir dir;
    const pid_t gone = GoneProcess();
    const std::string stale = TemporaryName("CUST1.FLE", gone, 0);
    const std::string staleOther = TemporaryName("TEST.NET", gone, 3);
    // A save under way in a process that runs (pid 1 always does), this process's own, and
    // names that only look alike: all kept.
    const std::vector<std::string> kept = {
        TemporaryName("CUST1.FLE", 1, 0),
        TemporaryName("CUST1.FLE", ::getpid(), 5),
        ".CUST1.FLE.save-" + std::to_string(gone) + ".tmp",
        "CUST1.FLE.save-" + std::to_string(gone) + "-0.tmp",
        ".CUST1.FLE.save-" + std::to_string(gone) + "-x.tmp",
        ".CUST1.FLE.save-" + std::to_string(gone) + "-0.TMP",
        ".save-" + std::to_string(gone) + "-0.tmp",
        ".CUST1.FLE.save-0-0.tmp",
        "notes.tmp",
    };
    for (const auto& n : kept) Write(dir.Path() + "/" + n, "x");
    Write(dir.Path() + "/" + stale, "half a fl");
    Write(dir.Path() + "/" + staleOther, "half a net");
    EXPECT_EQ(TemporaryOwner(stale), gone);
    EXPECT_TRUE(Files(dir.Path()).Save("OTHER.QDL", "new\r\n"));
    std::vector<std::string> expected = kept;
    expected.push_back("OTHER.QDL");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
}

// A Files whose replace question answers `answer` and counts how often it was asked.
struct Asking {
    explicit Asking(const std::string& dir, bool answer) : files(dir) {
        files.SetReplaceQuestion([this, answer](const std::string& name) {
            asked.push_back(name);
            return answer;
        });
    }
    Files files;
    std::vector<std::string> asked;
};

TEST(FilesSave, AsksBeforeReplacingAFileChangedOnDisk) {
    for (bool answer : {false, true}) {
        test::TempDir dir;
        const std::string path = dir.Path() + "/CUST1.FLE";
        Write(path, "read\r\n");
        Asking a(dir.Path(), answer);
        EXPECT_EQ(a.files.Read("cust1.fle"), "read\r\n");
        Write(path, "theirs, longer\r\n");
        EXPECT_EQ(a.files.Save("CUST1.FLE", "ours\r\n"), answer);
        EXPECT_EQ(a.asked, std::vector<std::string>{"CUST1.FLE"});
        EXPECT_EQ(Contents(path), answer ? "ours\r\n" : "theirs, longer\r\n");
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"CUST1.FLE"});
        // Declined, the next save asks again; accepted, the file is this program's own again.
        a.files.Save("CUST1.FLE", "ours\r\n");
        EXPECT_EQ(a.asked.size(), answer ? 1u : 2u);
    }
}

TEST(FilesSave, ChangesThatAskAndThoseThatDoNot) {
    struct Case {
        const char* what;
        bool asks;
        std::function<void(Files&, const std::string& path)> before;  // seen, then changed
    };
    const Case cases[] = {
        {"read, unchanged", false, [](Files& f, const std::string&) { f.Read("A.NET"); }},
        {"opened, rewritten to the same size with another time", true,
         [](Files& f, const std::string& path) {
             f.Open("A.NET");
             Write(path, "OLD\r\n");
             timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         }},
        {"read, replaced by another file of the same size and time", true,
         [](Files& f, const std::string& path) {
             f.Read("A.NET");
             struct stat st {};
             ::stat(path.c_str(), &st);
             Write(path + ".new", "OLD\r\n");
             timespec times[2] = {platform::AccessedTime(st), platform::ModifiedTime(st)};
             ::utimensat(AT_FDCWD, (path + ".new").c_str(), times, 0);
             fs::rename(path + ".new", path);
         }},
        {"written by this program", false,
         [](Files& f, const std::string&) { f.Save("a.net", "mine\r\n"); }},
        {"found missing, then made by another", true,
         [](Files& f, const std::string& path) {
             fs::remove(path);
             EXPECT_FALSE(f.Exists("A.NET"));
             Write(path, "theirs\r\n");
         }},
        {"never looked at", false, [](Files&, const std::string&) {}},
        {"read, then removed by another", false,
         [](Files& f, const std::string& path) {
             f.Read("A.NET");
             fs::remove(path);
         }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string path = dir.Path() + "/A.NET";
        Write(path, "old\r\n");
        Asking a(dir.Path(), true);
        c.before(a.files, path);
        EXPECT_TRUE(a.files.Save("A.NET", "new\r\n")) << c.what;
        EXPECT_EQ(a.asked.size(), c.asks ? 1u : 0u) << c.what;
        EXPECT_EQ(Contents(path), "new\r\n") << c.what;
    }
}

TEST(FilesSave, WithoutAQuestionAChangedFileIsReplaced) {
    test::TempDir dir;
    const std::string path = dir.Path() + "/config.vtr";
    Write(path, "old");
    Files files(dir.Path());
    files.Read("config.vtr");
    Write(path, "changed by another");
    EXPECT_TRUE(files.Save("config.vtr", "new"));
    EXPECT_EQ(Contents(path), "new");
}

TEST(FilesAppend, AddsWholePiecesAndCutsOffOneThatDoesNotFit) {
    test::TempDir dir;
    Files files(dir.Path());
    files.Append("log.txt", "first\n");
    files.Append("log.txt", "second\n");
    EXPECT_EQ(Contents(dir.Path() + "/log.txt"), "first\nsecond\n");

    // Past the file-size limit, as on a full disk: an error, not the end of the process, and
    // no half piece left behind.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    int number = 0;
    try {
        files.Append("log.txt", "a third line, too long\n");
    } catch (const RunError& e) {
        number = e.number();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(number, kDeviceIoError);
    EXPECT_EQ(Contents(dir.Path() + "/log.txt"), "first\nsecond\n");

    EXPECT_TRUE(files.Remove("log.txt"));
    EXPECT_FALSE(files.Remove("log.txt"));
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{});
}

TEST(FilesSaveStreamed, AFullDiskHalfWayLeavesTheOldFile) {
    test::TempDir dir;
    Files files(dir.Path());
    ASSERT_TRUE(files.Save("out.csv", "old\n"));
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &small);
    int number = 0;
    int written = 0;
    try {
        files.SaveStreamed("out.csv", [&](FileWriter& out) {
            for (; written < 100000; ++written) out.Write(std::string(100, 'x') + "\n");
        });
    } catch (const RunError& e) {
        number = e.number();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(number, kDeviceIoError);
    EXPECT_GT(written, 1000);  // it failed on the way, not at the start
    EXPECT_LT(written, 100000);
    EXPECT_EQ(Contents(dir.Path() + "/out.csv"), "old\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.csv"});
}

// What stands under a name the register appends to: only a regular file of that very name is
// written or read. A FIFO is never waited on (with or without a program at its other end), a
// link never followed (its target left as it was, a dangling one not created), a directory
// refused; each says what it is.
TEST(FilesRegularOnly, AppendAndReadRefuseWhatIsNoRegularFileWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir, const std::string& path)> make;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"FIFO, nobody reading", [](auto&, auto& path) { ::mkfifo(path.c_str(), 0600); },
         "not a regular file (a FIFO)"},
        {"link to a file",
         [](auto& dir, auto& path) {
             Write(dir + "/target", "theirs\n");
             fs::create_symlink("target", path);
         },
         "not a regular file (a symbolic link)"},
        {"dangling link", [](auto&, auto& path) { fs::create_symlink("nowhere", path); },
         "not a regular file (a symbolic link)"},
        {"directory", [](auto&, auto& path) { fs::create_directory(path); },
         "not a regular file (a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.Path() + "/register.spool";
        c.make(dir.Path(), path);
        Files files(dir.Path());
        for (bool append : {true, false}) {
            try {
                if (append)
                    files.Append("register.spool", "line\n");
                else
                    files.ReadRegular("register.spool");
                ADD_FAILURE() << (append ? "appended" : "read");
            } catch (const RunError& e) {
                EXPECT_EQ(e.number(), kPathAccessError);
                EXPECT_EQ(e.detail(), std::string("register.spool: ") + c.said);
            }
        }
        if (fs::exists(dir.Path() + "/target")) {
            EXPECT_EQ(Contents(dir.Path() + "/target"), "theirs\n");
        }
        EXPECT_FALSE(fs::exists(dir.Path() + "/nowhere"));
    }

    // A FIFO with a program reading at its other end: refused all the same, nothing sent to it.
    test::TempDir dir;
    const std::string path = dir.Path() + "/register.spool";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Files files(dir.Path());
    EXPECT_THROW(files.Append("register.spool", "line\n"), RunError);
    char got[8];
    EXPECT_LE(::read(reader, got, sizeof got), 0);
    ::close(reader);

    // A regular file is read and written as ever; a missing one is error 53 to read.
    Files plain(dir.Path());
    plain.Append("log", "one\n");
    plain.Append("log", "two\n");
    EXPECT_EQ(plain.ReadRegular("log"), "one\ntwo\n");
    try {
        plain.ReadRegular("missing");
        ADD_FAILURE() << "read a missing file";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number(), kFileNotFound);
    }
}

}  // namespace
}  // namespace vtr::platform
