/*
 * Turns each exchange with a radio into one register record and sees that it is written even when
 * the exchange breaks off. A Recording fills in the time, bench, program and port at its start,
 * and Finish adds the result and writes it. One destroyed without Finish leaves its record in the
 * book, where FinishInterrupted can complete it with a port error; failing that, the book's
 * destructor writes it as "interrupted". The remaining functions word register and clock problems
 * for the operator.
 */
#include "record/recorder.h"

#include <chrono>
#include <exception>

namespace vtr::frame {

namespace {

// "COM2:9600,n,8,1" -> "COM2"; the number, 0 when there is none.
int PortNumber(const std::string& options) {
    // Only 1 to 4 count, which keeps the index n - 1 into the book's devices within 0 to 3;
    // "COM5:9600" gives 0.
    if (options.size() >= 4 && options.compare(0, 3, "COM") == 0 && options[3] >= '1' &&
        options[3] <= '4')
        return options[3] - '0';
    return 0;
}

// Writes the record, and tells when the register did not take it.
void WriteAndTell(RecordBook& book, const reg::Record& record) {
    // An empty reason means the record was taken.
    const std::string reason = book.recorder->Write(record);
    if (!reason.empty() && book.showMistake) book.showMistake(RegisterNotWrittenText(reason));
}

}  // namespace

RecordBook::~RecordBook() {
    if (!recorder || !interrupted) return;
    interrupted->result = "interrupted";
    // An exception leaving a destructor would end the program.
    try {
        recorder->Write(*interrupted);
    } catch (const std::exception&) {
        // The recorder keeps what it could not write and hands it back at exit.
    }
}

Recording::Recording(RecordBook& book, const platform::Clock& clock, std::string operation,
                     const std::string& portOptions)
    : book_(book) {
    if (!book.On()) return;
    record.timeMs = clock.UtcMillis();
    record.bench = book.bench;
    record.program = book.program;
    record.version = book.version;
    // For any other port, both the port and the device stay empty in the record.
    if (int n = PortNumber(portOptions)) {
        record.port = "COM" + std::to_string(n);
        record.device = book.devices[n - 1];
    }
    record.operation = std::move(operation);
}

Recording::~Recording() {
    if (!finished_ && On()) book_.interrupted = std::move(record);
}

void Recording::Finish(const std::string& result, const std::string& shown) {
    // Set before the write, so that the destructor does not hand the record on as interrupted if
    // writing throws.
    finished_ = true;
    if (!On()) return;
    record.result = result;
    record.shown = shown;
    WriteAndTell(book_, record);
}

std::optional<std::string> ReadAside(const platform::Files& files, const std::string& name) {
    const platform::Files own(files.Directory());
    try {
        if (auto found = own.Find(name)) return own.Read(*found);
    } catch (const RunError&) {
    }
    // A file not found and one that fails with a RunError look the same to the caller.
    return std::nullopt;
}

std::string RegisterNotWrittenText(const std::string& reason) {
    return "Register not written - " + reason;
}

std::string PortErrorResult(const RunError& error) {
    return "port error " + std::to_string(error.number());
}

void FinishInterrupted(RecordBook& book, const RunError& error, const std::string& shown) {
    if (!book.interrupted) return;
    reg::Record record = std::move(*book.interrupted);
    // Emptied before the write, so that the book's destructor cannot write the same record again
    // as "interrupted".
    book.interrupted.reset();
    if (!book.On()) return;
    record.result = PortErrorResult(error);
    record.shown = shown;
    WriteAndTell(book, record);
}

void TellRegisterProblem(RecordBook& book, const platform::Clock& clock) {
    if (!book.On() || !book.showMistake) return;
    // A notice takes precedence over a standing problem; the clock is checked apart from both, so
    // two messages can follow each other.
    if (const std::string notice = book.recorder->Notice(); !notice.empty())
        book.showMistake(notice);
    else if (!book.recorder->Problem().empty())
        book.showMistake("Register not ready - " + book.recorder->Problem());
    if (const std::string clockOff = book.recorder->ClockProblem(clock.UtcMillis());
        !clockOff.empty())
        book.showMistake(clockOff);
}

std::string ClockOffText(int64_t benchMs, int64_t serverMs) {
    using namespace std::chrono;
    auto text = [](int64_t ms) {
        const sys_time<milliseconds> t{milliseconds(ms)};
        // Rounding down, not towards zero, keeps the time of day positive before 1970: -1 ms gives
        // 31/12/69 23:59:59.
        const auto day = floor<days>(t);
        const year_month_day date{day};
        const hh_mm_ss<seconds> time{floor<seconds>(t - day)};
        auto two = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        return two(static_cast<unsigned>(date.day())) + "/" +
               two(static_cast<unsigned>(date.month())) + "/" +
               two(((static_cast<int>(date.year()) % 100) + 100) % 100) + " " +
               two(time.hours().count()) + ":" + two(time.minutes().count()) + ":" +
               two(static_cast<long>(time.seconds().count()));
    };
    return "Clock off: bench " + text(benchMs) + ", register server " + text(serverMs) + " UTC";
}

}  // namespace vtr::frame
