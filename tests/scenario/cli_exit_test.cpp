// How the modes without the screens end: the order of the exit statuses, 3 for a run whose
// record was kept nowhere, a standard output that goes away ending a batch between radios, and
// a port error told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "cli/cli-run.h"
#include "register/json-line.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/file-faults.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// A newline at the end of the text gives no empty last element, so back() is the last line
// written; the tests below rely on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

ModeRun RunOn(RadioFixture& b, const std::vector<std::string>& args) {
    return RunModeOnRig(b.s, b.s.profile.name, &b.s.profile, cli::ProgrammerModes(), args);
}

// Status 3 takes the place of 0 and 1 alone. A usage error (2) and the signal statuses, 128 plus
// the signal's number as in 130 for SIGINT, stay as they are even when the record was lost.
TEST(CliExit, ARecordKeptNowhereGoesOverSuccessAndFailureOnly) {
    struct Case {
        int status;
        bool unrecorded;
        int want;
    };
    for (const Case& c : std::initializer_list<Case>{{0, false, 0},
                                                     {1, false, 1},
                                                     {0, true, 3},
                                                     {1, true, 3},
                                                     {2, true, 2},
                                                     {130, true, 130},
                                                     {143, true, 143},
                                                     {129, true, 129}})
        EXPECT_EQ(cli::StatusWithUnrecorded(c.status, c.unrecorded), c.want)
            << c.status << (c.unrecorded ? " unrecorded" : "");
}

#if VTR_DISK_FAULTS
// The record must not vanish with the register: when it can be stored nowhere it comes out as a
// JSON line, the last on standard error, and the status is 3 whether the read itself went well or
// got no reply.
TEST(CliExit, ARunWhoseRecordIsKeptNowhereEndsWithThree) {
    struct Case {
        const char* what;
        bool readOnly;
        bool radioSilent;
        std::string result;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"read-only directory", true, false, "ok"},
                                     {"full disk", false, false, "ok"},
                                     {"full disk, radio silent", false, true, "no-reply"}}) {
        SCOPED_TRACE(c.what);
        RadioFixture b(false);
        b.s.site.registerAt = {};
        if (c.radioSilent) b.radio.faults.silent = "R";
        // Declared outside the block because the guards for the faults end with it: the directory
        // and the file size limit are back to normal before the result is checked and the fixture
        // is torn down.
        ModeRun run;
        {
            std::unique_ptr<ReadOnlyDirectory> ro;
            std::unique_ptr<FileSizeLimit> full;
            if (c.readOnly) {
                ro = std::make_unique<ReadOnlyDirectory>(b.s.dir.Path());
                // Where the directory can still be written, as it can for a process that
                // permissions do not bind, the record would be kept and the case would test
                // nothing, so it stops here.
                ASSERT_TRUE(ro->Effective());
            } else {
                full = std::make_unique<FileSizeLimit>(0);
            }
            run = RunOn(b, {"--read"});
        }
        EXPECT_EQ(run.status, cli::kExitUnrecorded) << run.err;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_FALSE(lines.empty());
        const std::optional<reg::Record> kept = reg::FromJsonLine(lines.back());
        ASSERT_TRUE(kept) << run.err;
        EXPECT_EQ(kept->operation, "read");
        // Only the start is compared, so whatever text follows the code in the result does not
        // matter.
        EXPECT_EQ(kept->result.substr(0, c.result.size()), c.result);
    }
}
#endif  // VTR_DISK_FAULTS

// Standard output whose reader goes away after `lines` lines: every later write fails.
class GoneAfter : public std::streambuf {
  public:
    explicit GoneAfter(int lines) : left_(lines) {}
    std::string taken;

  protected:
    // The buffer has no put area, so each character comes through here. With one line allowed,
    // "a\nb" is taken up to the newline and the b is refused; the eof returned sets the stream's
    // badbit. A flush alone does not fail, since sync is not overridden.
    int_type overflow(int_type ch) override {
        if (left_ == 0 || traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::eof();
        taken += traits_type::to_char_type(ch);
        if (ch == '\n') --left_;
        return ch;
    }

  private:
    int left_;
};

// With three radios and one line taken, radio 1's result goes to standard output, radio 2's finds
// it closed and goes to standard error, and radio 3 is not started: status 1, two programmed. With
// one radio nothing is left to give up, so the run is still a success although its line had to go
// to standard error.
TEST(CliExit, StandardOutputGoneEndsTheBatchBetweenRadiosAndNothingIsLost) {
    struct Case {
        const char* count;
        int outLines;  // the lines standard output takes
        int status;
        int programmed;  // radios written
        std::string summary;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"3", 1, cli::kExitFailed, 2,
              "Summary: 2 radios, 2 programmed, 0 failed, 0 skipped, standard output closed"},
             {"1", 0, cli::kExitOk, 1, "Summary: 1 radio, 1 programmed, 0 failed, 0 skipped"}}) {
        SCOPED_TRACE(c.count);
        FleetFixture b(false);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = {};
        GoneAfter gone(c.outLines);
        std::ostream out(&gone);
        std::istringstream in;
        const ModeRun run = RunModeOnRig(
            b.s, "portprog", &b.s.profile, cli::ProgrammerModes(),
            {"--program", "--network", "TEST", "--fleet", "CUST1", "--count", c.count, "--yes"}, in,
            out);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Every result line is on one stream or the other, the summary last on standard error.
        std::vector<std::string> results = Lines(gone.taken);
        // Result lines are told from messages by their tabs. Adding them after the lines standard
        // output took keeps the order of the radios, because the stream does not recover once it
        // has failed.
        for (const std::string& l : Lines(run.err))
            if (l.find('\t') != std::string::npos) results.push_back(l);
        ASSERT_EQ(results.size(), static_cast<size_t>(c.programmed)) << gone.taken << run.err;
        for (int k = 0; k < c.programmed; ++k)
            EXPECT_EQ(results[k].rfind("5/" + std::to_string(1234 + k) + "\t", 0), 0u)
                << results[k];
        ASSERT_FALSE(Lines(run.err).empty());
        EXPECT_EQ(Lines(run.err).back(), c.summary) << run.err;
        // The register holds a record for each radio written, including the one whose result line
        // standard output refused.
        EXPECT_EQ(b.s.RegisterRecords().size(), static_cast<size_t>(c.programmed));
    }
}

// On portprog a port that does not open is a usage error and leaves no record; on mobprog the run
// counts as failed and is recorded with the same text the operator saw. In both the error must
// stand on one line only.
TEST(CliExit, APortThatCannotBeOpenedIsToldOnce) {
    struct Case {
        bool mobile;
        std::vector<std::string> args;
        int status;
        std::string last;  // the last line on standard error, after "program: COM1 (device): "
        bool recorded;     // a record of the run with the port error
    };
    const std::vector<std::string> program = {"--program", "--network", "TEST",
                                              "--fleet",   "CUST1",     "--yes"};
    for (const Case& c : std::initializer_list<Case>{
             {false, {"--read"}, cli::kExitUsage, "An error No 68/0", false},
             {true, {"--read"}, cli::kExitFailed, "An error No 68/1", true},
             {false, program, cli::kExitUsage, "An error No 68/0", false},
             {true, program, cli::kExitFailed, "An error No 68/0", true}}) {
        FleetFixture b(c.mobile);
        SCOPED_TRACE(b.s.profile.name + " " + c.args[0]);
        b.WriteFleet(SampleFleet());
        b.s.site.registerAt = {};
        b.s.serial.FailOpen(kDeviceUnavailable);
        const ModeRun run = RunOn(b, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), b.s.profile.name + ": COM1 (" + b.s.site.com[0] + "): " + c.last);
        int told = 0;
        // Counts lines, not occurrences: a line that holds the number twice still adds one.
        for (const std::string& l : lines) told += l.find("68") != std::string::npos;
        EXPECT_EQ(told, 1) << run.err;
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_EQ(records[0].result, "port error 68");
            EXPECT_EQ(records[0].shown, c.last);
        }
    }
}

}  // namespace
}  // namespace vtr::test
