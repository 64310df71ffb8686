#pragma once
// The serial trace: an opener that wraps another and writes every byte sent and received to a
// trace file, with the time and the direction, in hex with a printable column:
//   10:30:01.250 +0.000 >  02 52 03                                          .R.
// ">" is sent by the program, "<" received from the radio. Off unless a trace file is named
// (site.cfg `trace`, or VTR_TRACE).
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

// The lines of one trace entry, for the tests: time stamp left out.
std::string TraceLines(char direction, const std::vector<uint8_t>& bytes);

}  // namespace vtr::platform
