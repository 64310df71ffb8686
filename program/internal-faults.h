#pragma once
// The fault log of a program on the machine: the text of each fault of the program itself
// (shown on the screen only as error 5) goes to the serial trace at once, when a trace file is
// named, and is told on standard error once the terminal has been given back:
//   portprog: internal fault: <text>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/serial-trace.h"

namespace vtr::frame {

class InternalFaults : public platform::FaultLog {
  public:
    // `trace` may be null: no trace file.
    explicit InternalFaults(platform::TracingSerial* trace) : trace_(trace) {}
    void Internal(const std::string& text) override;
    // One line for each fault, in the order they came, after the program's name.
    void Tell(std::ostream& out, const std::string& program) const;

  private:
    platform::TracingSerial* trace_;
    std::vector<std::string> texts_;
};

}  // namespace vtr::frame
