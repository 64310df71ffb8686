#pragma once
// The serial trace: an opener that wraps another and writes every byte sent and received to a
// trace file, with the time and the direction, in hex with a printable column:
//   10:30:01 +1.250 >  02 52 03                                          .R.
// ">" is sent by the program, "<" received from the radio. Notes (the open, the close, an error)
// are lines of "# " and a text. Bytes the port threw away unread (those waiting at the open or
// before a frame) are received bytes too: a note of how many, then their "<" lines:
//   10:30:04 +4.000 # discarded 3 bytes waiting unread
//   10:30:04 +4.000 <  02 37 03                                          .7.
// Of more than 4096 the note says how many are shown ("..., the first 4096 shown").
// Off unless a trace file is named (site.cfg `trace`, or VTR_TRACE).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/serial.h"

namespace vtr::platform {

class TracingSerial : public SerialOpener {
  public:
    // Opens the trace file for appending; error 75 when it cannot be opened.
    TracingSerial(SerialOpener& inner, Clock& clock, const std::string& traceFile);
    ~TracingSerial() override;
    TracingSerial(const TracingSerial&) = delete;
    TracingSerial& operator=(const TracingSerial&) = delete;

    std::unique_ptr<SerialPort> Open(const PortOptions& options) override;

    // One trace entry: 16 bytes to a line.
    void Log(char direction, const std::vector<uint8_t>& bytes);
    void Note(const std::string& text);

  private:
    std::string Stamp() const;
    SerialOpener& inner_;
    Clock& clock_;
    std::FILE* file_;
    double start_;
};

// The opener a program uses: `serial` itself when traceFile is empty, else a TracingSerial
// over it (kept in `holder`).
SerialOpener& WithTrace(SerialOpener& serial, Clock& clock, const std::string& traceFile,
                        std::unique_ptr<TracingSerial>& holder);

// The note before the bytes a Discard threw away.
std::string DiscardNote(const Discarded& thrown);

// The lines of one trace entry, for the tests: time stamp left out.
std::string TraceLines(char direction, const std::vector<uint8_t>& bytes);

}  // namespace vtr::platform
