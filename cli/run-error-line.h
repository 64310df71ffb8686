#pragma once
// How the modes without the screens tell a run-time error: once, on one line, in the words the
// screens show (the text the register keeps as shown), with what the system said in brackets:
// "COM1 (/dev/ttyUSB0): An error No 68/1 (No such file or directory)". The port is named once
// although the error's own detail names it too, and the number is not told a second time; a
// control character in the line is shown as frame::Printable shows it.
#include <string>

#include "platform/errors.h"
#include "program/program.h"

namespace vtr::cli {

// "COM1 (/dev/ttyS0)": the port the program opens and the device behind it.
std::string PortText(const frame::Program& program);

// `port` as PortText gives it, `shown` the screens' text of the error (blanks around it go).
std::string RunErrorLine(const std::string& port, const std::string& shown, const RunError& error);

}  // namespace vtr::cli
