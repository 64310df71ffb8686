// A recording is written once on every way an operation ends: finished, ended by a run-time
// error (written by the error handler with the error), or left when the program unwinds.
#include "record/recorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual.h"

namespace vtr::frame {
namespace {

// An in-memory register that keeps a record even while refusing it, so a test can check both the
// record and what the operator was told. Claims get empty answers because these tests only follow
// records.
class Kept : public Recorder {
  public:
    std::string Write(const reg::Record& record) override {
        records.push_back(record);
        return refuse;
    }
    std::string Problem() const override { return refuse; }
    reg::IdentClaimAnswer Claim(const reg::IdentKey&, const std::string&, const std::string&,
                                int64_t, bool) override {
        return {};
    }
    void EndClaim(const std::string&, bool) override {}
    reg::FreeIdent NextFreeIdent(const reg::IdentKey& key, const std::string&, int64_t) override {
        return {key.ident, 0};
    }
    std::vector<reg::Record> records;
    std::string refuse;  // the reason the register "did not take" a record
};

// The fixture's `shown` collects each mistake in order through the book's callback, which captures
// the fixture itself.
struct Book : ::testing::Test {
    Book() {
        book.recorder = &kept;
        book.program = "portprog";
        book.version = "0.0G";
        book.bench = "bench 2";
        book.devices = {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS3"};
        book.showMistake = [this](const std::string& text) { shown.push_back(text); };
    }
    platform::VirtualClock clock;
    Kept kept;
    std::vector<std::string> shown;
    // Declared last so that it is destroyed first: its destructor may still write a leftover
    // record through `kept`.
    RecordBook book;
};

TEST_F(Book, FinishedRecordCarriesWhatTheBookAndTheOperationGave) {
    {
        // COM2 must select the second entry of `devices`, /dev/ttyUSB0. The block ends the
        // Recording before the checks, so they also prove that its destructor adds no second
        // record after Finish.
        Recording r(book, clock, "read", "COM2:9600,n,8,1,rs,cs,ds,dt");
        r.record.serial = "654321";
        r.Finish("ok", "");
    }
    ASSERT_EQ(kept.records.size(), 1u);
    const reg::Record& r = kept.records[0];
    EXPECT_EQ(r.timeMs, clock.UtcMillis());
    EXPECT_EQ(r.bench, "bench 2");
    EXPECT_EQ(r.program, "portprog");
    EXPECT_EQ(r.version, "0.0G");
    EXPECT_EQ(r.port, "COM2");
    EXPECT_EQ(r.device, "/dev/ttyUSB0");
    EXPECT_EQ(r.operation, "read");
    EXPECT_EQ(r.serial, "654321");
    EXPECT_EQ(r.result, "ok");
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(book.interrupted);
}

TEST_F(Book, RegisterThatDidNotTakeTheRecordIsToldAfterTheResult) {
    // The same reason serves Write and Problem, so the two messages below differ only in "not
    // written" and "not ready".
    kept.refuse = "register.db: database is locked";
    Recording(book, clock, "read", "COM1:").Finish("no-reply", "Portable did not reply");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Register not written - register.db: database is locked");
    TellRegisterProblem(book, clock);
    EXPECT_EQ(shown.back(), "Register not ready - register.db: database is locked");
}

TEST_F(Book, ErrorEndedOperationIsWrittenByTheHandlerWithTheErrorNumber) {
    try {
        // The throw destroys `r` before the catch block runs, and its destructor hands the record
        // to the book. That is why the register is still empty when the handler starts.
        Recording r(book, clock, "quickdial-download", "COM1:");
        r.record.payloads = "U0112345";
        throw RunError(57, "device I/O error");
    } catch (const RunError& e) {
        EXPECT_TRUE(kept.records.empty());
        FinishInterrupted(book, e, "An error No 57/8");
    }
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(kept.records[0].result, "port error 57");
    EXPECT_EQ(kept.records[0].shown, "An error No 57/8");
    EXPECT_EQ(kept.records[0].payloads, "U0112345");
    EXPECT_FALSE(book.interrupted);
}

TEST(RecordBookEnd, RecordLeftAtTheEndIsWrittenAsInterrupted) {
    platform::VirtualClock clock;
    Kept kept;
    {
        RecordBook book;
        book.recorder = &kept;
        // This temporary dies at the semicolon and leaves its record with the book. The write
        // follows when the book is destroyed at the closing brace, so the checks must stand
        // outside the block.
        Recording(book, clock, "program", "COM1:");  // unwound without a handler
    }
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(kept.records[0].result, "interrupted");
}

TEST(RecordBookOff, NothingIsRecordedWithoutARecorder) {
    platform::VirtualClock clock;
    // The recorder stays null, and both Finish and FinishInterrupted have to accept that.
    RecordBook book;
    Recording r(book, clock, "read", "COM1:");
    EXPECT_FALSE(r.On());
    r.Finish("ok", "");
    FinishInterrupted(book, RunError(57, "x"), "");
    EXPECT_FALSE(book.interrupted);
}

}  // namespace
}  // namespace vtr::frame
