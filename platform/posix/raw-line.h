#pragma once
// One end of a byte line opened raw, for the far end of the programming cable (the simulated
// radio, tests and benchmarks): the master side of a new pseudo-terminal, or a serial device.
// A pseudo-terminal's slave side is held open here as well, so the line never hangs up while
// no program has it open, and it is set raw (no echo, no line editing) from the start.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vtr::platform {

class RawLine {
  public:
    // Errors are RunErrors: 68 for a device that cannot be opened, 75 without permission.
    static std::unique_ptr<RawLine> OpenPty();
    static std::unique_ptr<RawLine> OpenDevice(const std::string& path, int baud);
    ~RawLine();
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    // The descriptor to poll (never blocking).
    int Fd() const { return fd_; }
    // The path a program opens: the pseudo-terminal's slave, or the device.
    const std::string& Path() const { return path_; }

    // Waits at most timeoutSeconds (negative: without limit) for bytes; false on time-out or
    // an interrupting signal.
    bool WaitReadable(double timeoutSeconds);
    // What is waiting, at most maxBytes; empty when nothing is. Error 57 when the line is gone.
    std::vector<uint8_t> Read(size_t maxBytes);
    // Writes what the line takes now; returns how many bytes were written.
    size_t WriteSome(const uint8_t* data, size_t size);
    // Writes all, waiting as needed.
    void Write(const std::vector<uint8_t>& bytes);

  private:
    RawLine(int fd, int slaveFd, std::string path)
        : fd_(fd), slaveFd_(slaveFd), path_(std::move(path)) {}
    int fd_;
    int slaveFd_;  // -1 for a device
    std::string path_;
};

}  // namespace vtr::platform
