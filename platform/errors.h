#pragma once
// Run-time errors. Expected failures are shown by the operation that meets them; everything
// else is raised as a RunError with a BASIC-style number and caught only by the general error
// handler of the program, which shows it and goes back to the main screen.
#include <stdexcept>
#include <string>

namespace vtr {

enum ErrorNumber : int {
    kIllegalFunctionCall = 5,
    kOverflow = 6,
    kTypeMismatch = 13,
    kDeviceTimeout = 24,
    kBadFileName = 52,
    kFileNotFound = 53,
    kDeviceIoError = 57,
    kInputPastEnd = 62,
    kDeviceUnavailable = 68,
    kPathAccessError = 75,
};

class RunError : public std::runtime_error {
  public:
    RunError(int number, std::string detail)
        : std::runtime_error("error " + std::to_string(number) + ": " + detail),
          number_(number),
          detail_(std::move(detail)) {}
    int number() const { return number_; }
    const std::string& detail() const { return detail_; }
    // Set by the reply reader when the error arose while a reply was being collected.
    bool duringReply() const { return duringReply_; }
    void MarkDuringReply() { duringReply_ = true; }

  private:
    int number_;
    std::string detail_;
    bool duringReply_ = false;
};

// Raised by a terminal keyboard when SIGINT, SIGTERM or SIGHUP arrived: the program unwinds,
// restores the terminal and ends.
class Terminated : public std::exception {
  public:
    explicit Terminated(int signal) : signal_(signal) {}
    int signal() const { return signal_; }
    const char* what() const noexcept override { return "terminated by signal"; }

  private:
    int signal_;
};

}  // namespace vtr
