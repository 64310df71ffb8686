// portprog --program and mobprog --program against the radio model, with the SQLite register
// in the test's directory: a batch of consecutive idents with a radio that fails its read-back,
// an ident file interrupted and run again, the checks before any radio is touched, idents held
// by other radios, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "cli/cli-run.h"
#include "tests/scenario/answers.h"
#include "tests/scenario/cli-harness.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

// Passes the frames on to the radio, and a stop signal arrives as the nth frame with the
// letter comes (the program unwinds at once, as it does at its next wait).
class StopAt : public platform::SerialPeer {
  public:
    StopAt(radio::Radio& radio, char letter, int nth) : radio_(radio), letter_(letter), nth_(nth) {}
    void OnOpen() override { radio_.OnOpen(); }
    // Throws before the bytes are passed on, so the radio model never gets the nth frame. The
    // count runs across calls and radios: with 'B' and 3, two B frames go through and the third
    // stops the run. Writing i + 1 < size() keeps an empty vector from wrapping round.
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == radio::kStx && bytes[i + 1] == static_cast<uint8_t>(letter_) &&
                ++seen_ == nth_)
                throw Terminated(SIGINT);
        radio_.OnBytes(bytes, line);
    }

  private:
    radio::Radio& radio_;
    char letter_;
    // Counts the matching frames over the whole life of the peer, not per radio; once past nth_ it
    // never equals it again, so the stop comes once.
    int nth_, seen_ = 0;
};

// Passes the frames on to the radio; once the nth frame with the letter is answered, the cable
// is pulled out: every read of the port from then on fails with error 57.
class HangUpAt : public platform::SerialPeer {
  public:
    HangUpAt(radio::Radio& radio, platform::MemorySerial& serial, char letter, int nth)
        : radio_(radio), serial_(serial), letter_(letter), nth_(nth) {}
    void OnOpen() override { radio_.OnOpen(); }
    // The reverse order of StopAt: the radio handles the bytes first, so it has already acted on
    // the nth frame when reads start to fail, and the program cannot learn the answer.
    void OnBytes(const std::vector<uint8_t>& bytes, platform::PeerLine& line) override {
        radio_.OnBytes(bytes, line);
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == radio::kStx && bytes[i + 1] == static_cast<uint8_t>(letter_) &&
                ++seen_ == nth_)
                serial_.FailRead(57);
    }

  private:
    radio::Radio& radio_;
    platform::MemorySerial& serial_;
    char letter_;
    int nth_, seen_ = 0;
};

// A rig with the sample fleet saved as the file the runs name, so that a test gives only the
// options it is about.
struct ProgramBench : FleetFixture {
    explicit ProgramBench(bool mobile = false) : FleetFixture(mobile) {
        WriteFleet(SampleFleet());
        s.site.registerAt = {};
    }
    ModeRun Run(std::vector<std::string> args, std::istream& in) {
        // The mode option has to come first, since the harness looks the mode up by the first
        // argument; the test's own options follow the file names.
        args.insert(args.begin(), {"--program", "--network", "TEST", "--fleet", "CUST1"});
        return RunModeOnRig(s, s.profile.name, &s.profile, cli::ProgrammerModes(), args, in);
    }
    // With no answers given, a question meets the end of input at once, so a test without --yes
    // must count its Enters.
    ModeRun Run(std::vector<std::string> args, const std::string& answers = "") {
        std::istringstream in(answers);
        return Run(std::move(args), in);
    }
    // A radio of the kind with its own serial connected in place of the last.
    void Connect(int n) {
        // Another radio: its own serial and a block of its own, not the last one's.
        radio.State().block = radio::DefaultState(radio.State().kind).block;
        // Each n gives a serial of its own, in the form of the variant: for n = 1 the portable
        // gets 0x1001 in hex followed by 00, the mobile 700001. The register tells radios apart by
        // it, so calling again with the same n brings the same radio back.
        radio.State().serial =
            frame::PerVariant<std::string>{.portable = radio::Hex4(0x1000 + n) + "00",
                                           .mobile = std::to_string(700000 + n)}[s.profile.variant];
        // The faults go with the old radio, so a test that wants one in the new radio sets it
        // after Connect. The list of frames is kept.
        radio.faults = {};
    }
    // Counts over all radios since the frames were last cleared; tests with more than one run
    // clear the list in between.
    int Count(char letter) const {
        int n = 0;
        for (const auto& f : radio.frames) n += f.letter == letter;
        return n;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// An empty field after a last tab is not returned, so a check for four columns also shows that the
// fourth has text.
std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

// The radio that fails its read-back has accepted the B block, so its ident counts as held: radio
// 5 gets 5/1238, not 5/1237 again. That ident is the one skipped in the summary, beside the one
// failed radio.
TEST(ProgramMode, ABatchOfTenWithOneRadioFailingItsReadBack) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ProgramBench b(mobile);
        std::vector<Answers::Line> lines;
        // Eleven answers for ten radios: an Enter for each connection, and one more after radio 4
        // for the question that follows a failure. The radio is changed when its line is read,
        // that is, before the run goes on to it.
        for (int k = 1; k <= 10; ++k) {
            lines.push_back({[&b, k] {
                                 b.Connect(k);
                                 // Set after Connect, which would clear it.
                                 if (k == 4) b.radio.faults.changeDigit = 6;  // the ident's last
                             },
                             ""});
            if (k == 4) lines.push_back({nullptr, ""});  // after the failure: the next radio
        }
        Answers answers(lines);
        std::istream in(&answers);
        const ModeRun run = b.Run({"--count", "10"}, in);
        EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        // Ten result lines and the summary.
        ASSERT_EQ(out.size(), 11u) << run.out;
        // The failed radio keeps the B it accepted, so its ident is held and passed over.
        const std::vector<std::string> idents = {"5/1234", "5/1235", "5/1236", "5/1237", "5/1238",
                                                 "5/1239", "5/1240", "5/1241", "5/1242", "5/1243"};
        for (size_t k = 0; k < 10; ++k) {
            SCOPED_TRACE(k + 1);
            const std::vector<std::string> c = Columns(out[k]);
            ASSERT_EQ(c.size(), 4u) << out[k];
            EXPECT_EQ(c[0], idents[k]);
            // The result is cut at its first space to leave the code; "ok" has none, and find then
            // gives npos, which keeps the whole text. k counts from zero, so 3 is radio 4.
            EXPECT_EQ(c[2].substr(0, c[2].find(' ')), k == 3 ? "verify-differs" : "ok");
        }
        EXPECT_EQ(out[10], "Summary: 10 radios, 9 programmed, 1 failed, 1 skipped");
        EXPECT_NE(
            run.err.find("Connect radio 4 of 10 (ident 5/1237) - Enter to program, q to stop"),
            std::string::npos);
        EXPECT_NE(run.err.find("r to retry, Enter for the next, q to stop"), std::string::npos);
        EXPECT_NE(run.err.find("Skipped 1 ident held by other radios"), std::string::npos);
        // The failed radio is recorded like the others: ten records, one of them with the
        // differing read-back.
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 10u);
        int differs = 0;
        for (const reg::Record& r : records) differs += r.result == "verify-differs";
        EXPECT_EQ(differs, 1);
    }
}

// The first run is stopped at the third B, so 5/1301 and 5/1302 are done, 5/1303 is in doubt and
// 5/1304 was not tried. The second run has to skip the first two, send the doubtful one again and
// go on to the last.
TEST(ProgramMode, AnIdentFileInterruptedAndRunAgainProgramsOnlyTheRest) {
    ProgramBench b;
    b.s.WriteFile("BATCH.CSV", "prefix,ident,aux\n5,1301,7\n5,1302,7\n5,1303,7\n5,1304,7\n");
    StopAt stop(b.radio, 'B', 3);
    b.s.serial.SetPeer(&stop);
    // Each radio its own: a radio holds the ident it was sent last.
    auto radios = [&b](int first, int last) {
        std::vector<Answers::Line> lines;
        for (int k = first; k <= last; ++k) lines.push_back({[&b, k] { b.Connect(k); }, ""});
        return lines;
    };
    Answers first(radios(1, 4));
    std::istream firstIn(&first);
    ModeRun run = b.Run({"--idents", "BATCH.CSV"}, firstIn);
    // 128 plus SIGINT, which is 2.
    EXPECT_EQ(run.status, 130) << run.err;
    std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 4u) << run.out;
    EXPECT_EQ(Columns(out[2])[0], "5/1303");
    EXPECT_EQ(Columns(out[2])[2], "interrupted - state unknown");
    EXPECT_EQ(out[3], "Summary: 3 radios, 2 programmed, 1 failed, 0 skipped, interrupted");
    // The last line on standard error names the ident in doubt, so the operator knows which radio
    // to look at.
    const std::vector<std::string> err = Lines(run.err);
    EXPECT_NE(err.back().find("ident 5/1303"), std::string::npos) << run.err;
    EXPECT_NE(err.back().find("its state is unknown"), std::string::npos) << run.err;
    std::vector<reg::Record> records = b.s.RegisterRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].result, "interrupted");
    EXPECT_EQ(records[2].ident, 1303);

    // The radio is connected directly again, and the frames are cleared so that the count of B
    // below covers the second run alone.
    b.s.serial.SetPeer(&b.radio);
    b.radio.frames.clear();
    // 5/1303 may be in radio 3, whose run was interrupted after B: it is programmed again into
    // that radio; another radio would be refused it.
    std::vector<Answers::Line> lines = radios(3, 3);
    // The fourth ident goes into a radio not used before, number 5.
    for (const Answers::Line& line : radios(5, 5)) lines.push_back(line);
    Answers again(lines);
    std::istream againIn(&again);
    run = b.Run({"--idents", "BATCH.CSV"}, againIn);
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    out = Lines(run.out);
    // Skipped idents get no result line: two results and the summary, with the two skips told on
    // standard error.
    ASSERT_EQ(out.size(), 3u) << run.out;
    EXPECT_EQ(Columns(out[0])[0], "5/1303");
    EXPECT_EQ(Columns(out[1])[0], "5/1304");
    EXPECT_EQ(out[2], "Summary: 2 radios, 2 programmed, 0 failed, 2 skipped");
    EXPECT_NE(run.err.find("BATCH.CSV line 2: ident 5/1301 programmed already"), std::string::npos);
    EXPECT_EQ(b.Count('B'), 2);
    records = b.s.RegisterRecords();
    // Three records from the first run and two from the second; the skipped idents add none.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[4].ident, 1304);
    EXPECT_EQ(records[4].result, "ok");
}

// A port that fails in the middle must end the batch even with --yes, which otherwise goes on
// after a failure. Radio 2 still gets its result line and its record, and the summary gives the
// port error as the reason for the early end.
TEST(ProgramMode, AHangUpEndsTheBatchWithItsResultLineAndTheSummary) {
    for (bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "mobprog" : "portprog");
        ProgramBench b(mobile);
        HangUpAt hangUp(b.radio, b.s.serial, 'B', 2);  // radio 2's cable goes as it answers B
        b.s.serial.SetPeer(&hangUp);
        const ModeRun run = b.Run({"--count", "3", "--yes"});
        EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), 3u) << run.out << run.err;
        EXPECT_EQ(Columns(out[0])[2], "ok");
        const std::vector<std::string> second = Columns(out[1]);
        ASSERT_EQ(second.size(), 4u) << out[1];
        EXPECT_EQ(second[0], "5/1235");
        EXPECT_EQ(second[2], "port error 57 - A Framing Error Occurred");
        EXPECT_EQ(out[2], "Summary: 2 radios, 1 programmed, 1 failed, 0 skipped, port error 57");
        EXPECT_NE(run.err.find(": A Framing Error Occurred (serial read)\n"), std::string::npos)
            << run.err;
        EXPECT_TRUE(run.err.ends_with(": the port failed: radio 3 of 3 and after not programmed\n"))
            << run.err;
        // Nothing was sent after the B that went unanswered: radio 3 was never tried.
        EXPECT_EQ(b.Count('B'), 2);
        // With B as the last frame, no D followed it and no later radio was tried.
        EXPECT_EQ(b.radio.frames.back().letter, 'B');
        // The record of the run that hung up: the port error, with the run as far as it got.
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 2u);
        const reg::Record& r = records[1];
        EXPECT_EQ(r.result, "port error 57");
        EXPECT_EQ(r.shown, "A Framing Error Occurred ");  // the screens' text
        EXPECT_EQ(r.ident, 1235);
        EXPECT_TRUE(r.bSent);
        EXPECT_EQ(r.payloads.substr(0, 2), "B ");
        // Payloads stand one to a line, each after its letter, so a D would be found after a line
        // break.
        EXPECT_EQ(r.payloads.find("\nD "), std::string::npos);
        // The backup and the serial were taken before B was sent, so the record has them although
        // the port failed afterwards.
        EXPECT_FALSE(r.backup.empty());
        EXPECT_FALSE(r.serial.empty());
    }
}

// A TAB from the radio would add a column to the result line and an ESC could drive the operator's
// terminal, so both streams show such bytes as \x and two hex digits. The register, on the other
// hand, keeps the serial byte for byte.
TEST(ProgramMode, TheRadiosTextsAreShownWithTheirControlCharactersEscaped) {
    struct Case {
        const char* what;
        bool mobile;
        std::function<void(ProgramBench&)> set;
        std::string serial, result;  // the line's fields, as shown
        std::string progress;        // in the progress line
        std::string recorded;        // the record's serial, as the radio told it
    };
    // Three places where the radio's own text gets into the output: a status, a version and a
    // serial. An empty result means that the result text is not checked in that case.
    const Case cases[] = {
        {"a status that is a TAB", false,
         [](ProgramBench& b) { b.radio.faults.status['B'] = '\t'; }, "123456", "status \\x09 - ",
         "Ver - 0.0G  Serial No 123456 ", "123456"},
        {"a version with a TAB and an ETX", true,
         [](ProgramBench& b) { b.radio.State().software = "5\t\x03Z"; }, "654321", "",
         "Ver - 5\\x09\\x03Z  Serial No 654321 ", "654321"},
        {"a serial with a TAB and an ESC", true,
         [](ProgramBench& b) { b.radio.State().serial = "6\t\x1b[2J"; }, "6\\x09\\x1B[2J", "",
         "Serial No 6\\x09\\x1B[2J ", "6\t\x1b[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramBench b(c.mobile);
        c.set(b);
        const ModeRun run = b.Run({"--yes"});
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), 2u) << run.out;
        const std::vector<std::string> fields = Columns(out[0]);
        // A TAB let through unescaped would make more than four fields.
        ASSERT_EQ(fields.size(), 4u) << out[0];
        EXPECT_EQ(fields[1], c.serial);
        EXPECT_EQ(fields[2].substr(0, c.result.size()), c.result) << fields[2];
        EXPECT_NE(run.err.find(c.progress), std::string::npos) << run.err;
        // Only the tabs and line breaks that the program writes itself may remain. The cast
        // matters where char is signed: a byte of 0x80 or more would be negative and count as
        // below 32.
        for (const std::string& stream : {run.out, run.err})
            EXPECT_EQ(std::count_if(stream.begin(), stream.end(),
                                    [](char ch) {
                                        return static_cast<unsigned char>(ch) < 32 && ch != '\t' &&
                                               ch != '\n';
                                    }),
                      0)
                << stream;
        // The register keeps what the radio told, as it came.
        const std::vector<reg::Record> records = b.s.RegisterRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].serial, c.recorded);
    }
}

// Whether an ident is done is judged by this fleet file. 5/1401 went through from it and is
// skipped; 5/1402 failed at D and is sent again to the radio that holds it; 5/1403 went through
// only from the other fleet, so it is tried, and refused because radio 3 holds it.
TEST(ProgramMode, AnIdentFileRunAgainSendsWhatDidNotGoThroughFromThisFleet) {
    ProgramBench b;
    b.WriteFleet(SampleFleet(), "CUST2.FLE");
    // 5/1403 went into radio 3 from another fleet file.
    b.Connect(3);
    ASSERT_EQ(RunModeOnRig(
                  b.s, "portprog", &b.s.profile, cli::ProgrammerModes(),
                  {"--program", "--network", "TEST", "--fleet", "CUST2", "--ident", "1403"}, "\n")
                  .status,
              cli::kExitOk);
    b.s.WriteFile("BATCH.CSV", "ident\n1401\n1402\n1403\n");
    // Radio 2 keeps the B block of 5/1402, but D failed.
    Answers first({{[&b] { b.Connect(1); }, ""},
                   {[&b] {
                        b.Connect(2);
                        b.radio.faults.status['D'] = '3';
                    },
                    ""},
                   {nullptr, "q"}});
    std::istream firstIn(&first);
    ModeRun run = b.Run({"--idents", "BATCH.CSV"}, firstIn);
    EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
    // Two results and the summary; the third ident has no line because the run was stopped before
    // it.
    ASSERT_EQ(Lines(run.out).size(), 3u) << run.out;
    EXPECT_EQ(Columns(Lines(run.out)[1])[2].substr(0, 10), "d-status 3");

    // Radio 2 again: its ident is sent again; 5/1403, held by radio 3, is not taken from it.
    Answers again({{[&b] { b.Connect(2); }, ""}, {[&b] { b.Connect(4); }, ""}, {nullptr, ""}});
    std::istream againIn(&again);
    b.radio.frames.clear();
    run = b.Run({"--idents", "BATCH.CSV"}, againIn);
    EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 3u) << run.out;
    EXPECT_EQ(Columns(out[0])[0] + " " + Columns(out[0])[2], "5/1402 ok");
    EXPECT_EQ(Columns(out[1])[0] + " " + Columns(out[1])[2].substr(0, 7), "5/1403 refused");
    EXPECT_EQ(out[2], "Summary: 2 radios, 1 programmed, 1 failed, 1 skipped");
    EXPECT_NE(run.err.find("BATCH.CSV line 2: ident 5/1401 programmed already"), std::string::npos);
    // Only 5/1402 was sent; the refusal came before any B.
    EXPECT_EQ(b.Count('B'), 1);
}

// The whole ident file is checked before the first radio, so a bad row after good ones still
// leaves radio and register untouched. The messages give the line as counted in the file, header
// and blank lines included.
TEST(ProgramMode, AFailedCheckEndsWithStatus2BeforeAnyFrame) {
    struct Case {
        std::vector<std::string> args;
        std::string batch;  // BATCH.CSV
        std::string said;
    };
    const Case cases[] = {
        {{"--ident", "100"}, "", "CUST1.FLE: "},
        {{"--idents", "BATCH.CSV"}, "ident\n1300\n150\n", ", for BATCH.CSV line 3"},
        {{"--idents", "BATCH.CSV"}, "ident,colour\n1300\n", "BATCH.CSV line 1: unknown column"},
        {{"--ident", "99999"}, "", "--ident '99999'"},
        {{"--count", "0"}, "", "--count takes"},
        {{"--count", "2", "--idents", "BATCH.CSV"}, "ident\n1\n", "cannot be given together"},
        {{"--idents", "BATCH.CSV"},
         "ident,prefix,Ident\n1300,5,1301\n",
         "BATCH.CSV line 1: column 'Ident' named twice"},
        {{"--idents", "BATCH.CSV"},
         "\nident\n1300\n8101\n",
         "BATCH.CSV line 4: ident '8101' out of its box's range (1-8100)"},
        {{"--idents", "BATCH.CSV"},
         "ident\n\"13\x1b[2J\"\n",
         "BATCH.CSV line 2: ident '13\\x1B[2J' out of its box's range"},
        {{"--idents", "BATCH.CSV"},
         "ident\n1300\n\"1301\n1302\n",
         "BATCH.CSV line 3: the quoted field is not closed"},
        {{"--idents", "BATCH.CSV"}, "ident\n1300\n13\"01\n", "BATCH.CSV line 3: a quote inside"},
        {{"--idents", "BATCH.CSV"},
         "ident,aux\n1300\n",
         "BATCH.CSV line 2: 1 fields, the header has 2"},
        {{"--idents",
          "B\x1b"
          "C.CSV"},
         "",
         "portprog: B\\x1BC.CSV: no such ident file"},
        {{"--ident", "1\r2"}, "", "--ident '1\\x0D2' is out of the ident box's range (1-8100)"},
        {{"--count", "\x07"}, "", "not '\\x07'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ProgramBench b;
        // An empty batch leaves the file unwritten, for the cases that do not read it.
        if (!c.batch.empty()) b.s.WriteFile("BATCH.CSV", c.batch);
        // The Enters are there so that a run which got past the checks would go on to a radio and
        // be caught by the frames below.
        const ModeRun run = b.Run(c.args, "\n\n");
        EXPECT_EQ(run.status, cli::kExitUsage);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_TRUE(b.Frames().empty());
        EXPECT_TRUE(b.s.RegisterRecords().empty());
    }
    // The rule and the box, as the box screen shows them.
    ProgramBench b;
    const ModeRun run = b.Run({"--ident", "100"});
    // Compares the whole stream, not a part of it: the message must stand alone, with no question
    // before it.
    EXPECT_EQ(run.err, "portprog: CUST1.FLE: " +
                           std::string("IBI must be less than or equal to INDIVIDUAL-ID") +
                           " (box 54)\n");
}

// The same two rows in four spellings must give the same two radios. The prefix column overrides
// the fleet's own prefix, as 7/1301 shows.
TEST(ProgramMode, AnIdentFileAsSpreadsheetsWriteIt) {
    // What has to be passed over: a byte-order mark before the first column name, the CR of each
    // line end, quotes, a space before a number, blank lines and a row with separators only, and a
    // missing last line break.
    const std::pair<const char*, std::string> files[] = {
        {"plain", "prefix,ident\n7,1301\n5,1302\n"},
        {"byte-order mark and CR LF", "\xEF\xBB\xBFprefix,ident\r\n7,1301\r\n5,1302\r\n"},
        {"quoted", "\"prefix\",\"ident\"\r\n\"7\",\"1301\"\r\n\"5\",\" 1302\"\r\n"},
        {"semicolons, blank lines, no break at the end",
         "PREFIX;Ident\r\n\r\n7;1301\r\n;\r\n5; 1302"},
    };
    for (const auto& [what, text] : files) {
        SCOPED_TRACE(what);
        ProgramBench b;
        b.s.WriteFile("BATCH.CSV", text);
        const ModeRun run = b.Run({"--idents", "BATCH.CSV", "--yes"});
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), 3u) << run.out;
        EXPECT_EQ(Columns(out[0])[0], "7/1301");
        EXPECT_EQ(Columns(out[1])[0], "5/1302");
    }
}

// Running out of idents ends the batch as a failure even though each radio tried went through,
// since fewer were programmed than asked for.
TEST(ProgramMode, CountStopsAtTheIdentBoxLimit) {
    ProgramBench b;
    b.Connect(1);
    // Three idents from 8099 would need 8101. Two are sent, and with --yes and no change of radio
    // both go into radio 1, which is left holding 8100.
    ModeRun run = b.Run({"--ident", "8099", "--count", "3", "--yes"});
    EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
    std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 3u) << run.out;
    EXPECT_EQ(Columns(out[0])[0], "5/8099");
    EXPECT_EQ(Columns(out[1])[0], "5/8100");
    EXPECT_EQ(out[2],
              "Summary: 2 radios, 2 programmed, 0 failed, 0 skipped, no ident left past 8100");
    EXPECT_TRUE(
        run.err.ends_with("\nportprog: ident 5/8100 is the ident box's limit: radio 3 of 3 and "
                          "after not programmed\n"))
        << run.err;
    EXPECT_EQ(b.Count('B'), 2);
    // The last free one held by radio 1: none is sent past the limit.
    b.Connect(2);
    b.radio.frames.clear();
    // Radio 2 starts at 8100, which radio 1 holds. Passing over it leaves nothing in range, so the
    // batch ends with no radio counted and one ident skipped.
    run = b.Run({"--ident", "8100", "--count", "2", "--yes"});
    EXPECT_EQ(run.status, cli::kExitFailed);
    EXPECT_NE(run.err.find("Skipped 1 ident held by other radios (from 5/8100)\n"
                           "portprog: no free ident from 5/8100 up to 8100, the ident box's "
                           "limit: radio 1 of 2 and after not programmed\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Lines(run.out).back(),
              "Summary: 0 radios, 0 programmed, 0 failed, 1 skipped, no ident left");
    EXPECT_EQ(b.Count('B'), 0);
}

// Radio 1 is given 5/1235 first. The batch from 5/1234 then steps over it, and radios 2 to 4 get
// 1234, 1236 and 1237; a skip alone does not make the run fail.
TEST(ProgramMode, CountPassesOverAnIdentAnotherRadioHolds) {
    ProgramBench b;
    b.Connect(1);
    ASSERT_EQ(b.Run({"--ident", "1235"}, "\n").status, cli::kExitOk);
    b.radio.frames.clear();
    std::vector<Answers::Line> lines;
    for (int k = 2; k <= 4; ++k) lines.push_back({[&b, k] { b.Connect(k); }, ""});
    Answers answers(lines);
    std::istream in(&answers);
    const ModeRun run = b.Run({"--count", "3"}, in);
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(Columns(out[0])[0], "5/1234");
    EXPECT_EQ(Columns(out[1])[0], "5/1236");
    EXPECT_EQ(Columns(out[2])[0], "5/1237");
    EXPECT_NE(run.err.find("Skipped 1 ident held by other radios (from 5/1235), next 5/1236"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(b.Count('B'), 3);
}

// An ident asked for by name is not moved on to the next free one as in a longer batch; it is
// refused until --force is given.
TEST(ProgramMode, AnIdentAnotherRadioHoldsIsRefusedUnlessForced) {
    ProgramBench b;
    b.Connect(1);
    ASSERT_EQ(b.Run({"--ident", "1234"}, "\n").status, cli::kExitOk);
    b.Connect(2);
    b.radio.frames.clear();
    // The first Enter starts the radio, the second answers the question after the refusal.
    ModeRun run = b.Run({"--ident", "1234"}, "\n\n");
    EXPECT_EQ(run.status, cli::kExitFailed);
    EXPECT_NE(Lines(run.out)[0].find("\trefused - Ident 5/1234 is in radio "), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("not programmed (--force programs anyway)"), std::string::npos);
    // The refusal comes before B, so radio 2 keeps what it had.
    EXPECT_EQ(b.Count('B'), 0);
    // The same radio 2 and the same ident: the option alone makes the difference.
    run = b.Run({"--ident", "1234", "--force"}, "\n");
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_EQ(b.Count('B'), 1);
}

// An ident counts as held only once a radio has accepted its B block. Neither a radio that does
// not reply nor one that answers B with an error status uses it up.
TEST(ProgramMode, AFailedIdentIsNotUsedUp) {
    // Retried on the same radio, once it answers.
    {
        ProgramBench b;
        b.radio.faults.silent = "*";
        // The radio starts to answer again just as the r is read, so the retry goes through on the
        // same radio.
        Answers answers({{nullptr, ""}, {[&b] { b.radio.faults = {}; }, "r"}});
        std::istream in(&answers);
        const ModeRun run = b.Run({"--count", "1"}, in);
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), 3u) << run.out;
        EXPECT_EQ(Columns(out[0])[0] + " " + Columns(out[0])[2],
                  "5/1234 no-reply - Portable did not reply");
        EXPECT_EQ(Columns(out[1])[0] + " " + Columns(out[1])[2], "5/1234 ok");
        // The retry has a result line of its own, but the summary counts the radio once, by how it
        // ended: two result lines, one radio, none failed.
        EXPECT_EQ(out[2], "Summary: 1 radio, 1 programmed, 0 failed, 0 skipped");
    }
    // The next radio takes the ident the failed one did not.
    {
        ProgramBench b;
        // Radio 1 turns B down; the Enter after it goes on to the next radio, and connecting radio
        // 2 clears the fault.
        Answers answers({{[&b] { b.radio.faults.status['B'] = '3'; }, ""},
                         {nullptr, ""},
                         {[&b] { b.Connect(2); }, ""}});
        std::istream in(&answers);
        const ModeRun run = b.Run({"--count", "2"}, in);
        EXPECT_EQ(run.status, cli::kExitFailed) << run.err;
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(out.size(), 3u) << run.out;
        EXPECT_EQ(Columns(out[0])[0] + " " + Columns(out[0])[2].substr(0, 8), "5/1234 status 3");
        EXPECT_EQ(Columns(out[1])[0] + " " + Columns(out[1])[2], "5/1234 ok");
        // The question for radio 2 names the ident that radio 1 did not take.
        EXPECT_NE(run.err.find("Connect radio 2 of 2 (ident 5/1234)"), std::string::npos);
    }
}

// Status 1 covers a failed radio and an operator who stops or declines; status 2 covers a request
// that cannot be carried out as given, and no frame may have been sent by then.
TEST(ProgramMode, ExitStatuses) {
    const std::vector<std::string> files = {"--network", "TEST", "--fleet", "CUST1"};
    // Puts the file names before the options of the case. The cases about the names themselves
    // write out their arguments in full instead.
    auto with = [&files](std::vector<std::string> more) {
        more.insert(more.begin(), files.begin(), files.end());
        return more;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;  // after --program
        std::string answers;
        std::function<void(ProgramBench&)> set;
        int status;
        std::string said;  // on the error stream
    };
    // An empty text to look for is found in any output, so those cases check the status only.
    // Where a radio fails and the answers run out at the question that follows, the end of input
    // ends the run.
    const Case cases[] = {
        {"all went through", with({}), "\n", nullptr, cli::kExitOk, ""},
        {"the same with --yes", with({"--yes"}), "", nullptr, cli::kExitOk, ""},
        {"no reply, no answer to what next", with({}), "\n",
         [](ProgramBench& b) { b.radio.faults.silent = "*"; }, cli::kExitFailed, "r to retry"},
        {"no reply, --yes goes on", with({"--yes", "--count", "2"}), "",
         [](ProgramBench& b) { b.radio.faults.silent = "*"; }, cli::kExitFailed, ""},
        {"stopped after a failure", with({"--count", "3"}), "\nq\n",
         [](ProgramBench& b) { b.radio.faults.status['D'] = '3'; }, cli::kExitFailed, ""},
        {"stopped at the question", with({}), "q\n", nullptr, cli::kExitFailed,
         "Connect radio 1 of 1"},
        {"no fleet named",
         {"--network", "TEST"},
         "",
         nullptr,
         cli::kExitUsage,
         "--program needs --network NAME and --fleet NAME"},
        {"no such network",
         {"--network", "NONE", "--fleet", "CUST1"},
         "",
         nullptr,
         cli::kExitUsage,
         "NONE.NET: no such network file"},
        {"no such fleet",
         {"--network", "TEST", "--fleet", "CUST9"},
         "",
         nullptr,
         cli::kExitUsage,
         "CUST9.FLE: no such fleet file"},
        {"a path for a name",
         {"--network", "../TEST", "--fleet", "CUST1"},
         "",
         nullptr,
         cli::kExitUsage,
         "--network '../TEST'"},
        {"the extensions given",
         {"--network", "test.net", "--fleet", "cust1.FLE"},
         "\n",
         nullptr,
         cli::kExitOk,
         ""},
        {"an ident file not there", with({"--idents", "NONE.CSV"}), "", nullptr, cli::kExitUsage,
         "NONE.CSV: no such ident file"},
        {"dispatcher declined", with({"--dispatcher"}), "N\n", nullptr, cli::kExitFailed, "baud"},
        {"dispatcher without a data rate", with({"--dispatcher"}), "Y\n",
         [](ProgramBench& b) {
             // Writes the fleet again over the one the bench has already saved, with no data rate.
             // The Y is there to answer the dispatcher question, but the run must end with status
             // 2 and name box 3.
             fleet::FleetRecord f = SampleFleet();
             f.Value(fleet::fv::kData) = 0;
             b.WriteFleet(f);
         },
         cli::kExitUsage, " (box 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramBench b;
        // Runs after the bench is built, so a case can change its files and faults; calling an
        // empty function would throw, hence the test.
        if (c.set) c.set(b);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--program");
        const ModeRun run =
            RunModeOnRig(b.s, "portprog", &b.s.profile, cli::ProgrammerModes(), args, c.answers);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.status == cli::kExitUsage) {
            EXPECT_TRUE(b.Frames().empty());
        }
    }
}

}  // namespace
}  // namespace vtr::test
