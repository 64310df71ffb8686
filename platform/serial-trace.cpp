/*
 * Wraps a serial opener so that its traffic is also written to a text file. Open on the wrapper
 * returns a port that forwards calls to the real one and reports sent, received and discarded
 * bytes, or a failure, back to the wrapper, which owns the file. Ports hold a reference to that
 * wrapper, so it must outlive them. Errors of the real port are noted and thrown on, so the caller
 * sees the same behaviour as without a trace.
 */
#include "platform/serial-trace.h"

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace vtr::platform {

namespace {

class TracingPort : public SerialPort {
  public:
    TracingPort(TracingSerial& trace, std::unique_ptr<SerialPort> inner)
        : trace_(trace), inner_(std::move(inner)) {}

    void Write(const std::vector<uint8_t>& bytes) override {
        // Logged before the real write, so bytes whose write fails are in the trace, and they
        // stand ahead of the answer they cause.
        trace_.Log('>', bytes);
        inner_->Write(bytes);
    }
    bool WaitReadable(double timeoutSeconds) override {
        return inner_->WaitReadable(timeoutSeconds);
    }
    std::vector<uint8_t> ReadAvailable(size_t maxBytes) override {
        try {
            std::vector<uint8_t> bytes = inner_->ReadAvailable(maxBytes);
            // A read that found nothing leaves no entry.
            if (!bytes.empty()) trace_.Log('<', bytes);
            return bytes;
        } catch (const RunError& e) {
            trace_.Note("read failed: " + std::string(e.what()));
            throw;
        }
    }
    Discarded Discard() override {
        try {
            Discarded thrown = inner_->Discard();
            if (thrown.count > 0) {
                trace_.Note(DiscardNote(thrown));
                trace_.Log('<', thrown.bytes);
            }
            return thrown;
        } catch (const RunError& e) {
            trace_.Note("discard failed: " + std::string(e.what()));
            throw;
        }
    }
    void Close() override {
        // A second Close returns here, so one port gives one "close" note.
        if (closed_) return;
        closed_ = true;
        trace_.Note("close");
        inner_->Close();
    }

  private:
    TracingSerial& trace_;
    std::unique_ptr<SerialPort> inner_;
    bool closed_ = false;
};

}  // namespace

std::string DiscardNote(const Discarded& thrown) {
    std::string note = "discarded " + std::to_string(thrown.count) +
                       (thrown.count == 1 ? " byte" : " bytes") + " waiting unread";
    // Fewer bytes than the count means the kept part was capped: 5000 discarded gives "the first
    // 4096 shown".
    if (thrown.bytes.size() < thrown.count)
        note += ", the first " + std::to_string(thrown.bytes.size()) + " shown";
    return note;
}

std::string TraceLines(char direction, const std::vector<uint8_t>& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t line = 0; line < bytes.size(); line += 16) {
        std::string hex, text;
        // Runs through 16 places even on a short last line: 20 bytes give a second line of 4
        // values and 12 blanks of 3 columns, which keeps the text column aligned.
        for (size_t i = line; i < line + 16; ++i) {
            if (i < bytes.size()) {
                uint8_t b = bytes[i];
                hex += ' ';
                hex += kHex[b >> 4];
                hex += kHex[b & 15];
                text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
            } else {
                hex += "   ";
            }
        }
        out += std::string(1, direction) + " " + hex + "  " + text + "\n";
    }
    return out;
}

TracingSerial::TracingSerial(SerialOpener& inner, Clock& clock, const std::string& traceFile)
    : inner_(inner),
      clock_(clock),
      file_(std::fopen(traceFile.c_str(), "a")),
      start_(clock.Elapsed()) {
    if (!file_)
        throw RunError(kPathAccessError, "trace file " + traceFile + ": " + std::strerror(errno));
}

TracingSerial::~TracingSerial() {
    std::fclose(file_);
}

std::string TracingSerial::Stamp() const {
    LocalTime t = clock_.Now();
    double since = clock_.Elapsed() - start_;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d +%.3f ", t.hour, t.minute, t.second, since);
    return buf;
}

void TracingSerial::Log(char direction, const std::vector<uint8_t>& bytes) {
    std::string lines = TraceLines(direction, bytes);
    // Taken once, so the lines of one entry share the same time.
    std::string stamp = Stamp();
    // Every line carries the stamp, so the file can be filtered line by line.
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find('\n', pos);
        std::fputs((stamp + lines.substr(pos, end - pos + 1)).c_str(), file_);
        pos = end + 1;
    }
    // Flushed at each entry, so the file can be read while the trace is still open.
    std::fflush(file_);
}

void TracingSerial::Note(const std::string& text) {
    std::fputs((Stamp() + "# " + text + "\n").c_str(), file_);
    std::fflush(file_);
}

std::unique_ptr<SerialPort> TracingSerial::Open(const PortOptions& options) {
    // Noted before the attempt, so a failed open shows what was asked for.
    Note("open COM" + std::to_string(options.port) + " " + std::to_string(options.speed));
    try {
        return std::make_unique<TracingPort>(*this, inner_.Open(options));
    } catch (const RunError& e) {
        Note("open failed: " + std::string(e.what()));
        throw;
    }
}

SerialOpener& WithTrace(SerialOpener& serial, Clock& clock, const std::string& traceFile,
                        std::unique_ptr<TracingSerial>& holder) {
    // Without a file name `holder` is left untouched; otherwise it must live as long as the
    // returned reference is used.
    if (traceFile.empty()) return serial;
    holder = std::make_unique<TracingSerial>(serial, clock, traceFile);
    return *holder;
}

}  // namespace vtr::platform
