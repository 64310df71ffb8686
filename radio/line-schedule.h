#pragma once
// Bytes on a serial line at a given speed: a byte takes 10 bit times, so one that is due while
// the line still carries the previous one leaves when that one has gone. Speed 0: no limit.
// radiosim keeps one schedule for what it takes in and one for what it sends.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vtr::radio {

class LineSchedule {
  public:
    explicit LineSchedule(int baud = 0) : byteTime_(baud > 0 ? 10.0 / baud : 0) {}
    // Bytes that may go from `due` on, after everything added before.
    void Add(double due, const std::vector<uint8_t>& bytes);
    // The bytes whose time has come.
    std::vector<uint8_t> Take(double now);
    // When the next byte may go; none when nothing waits.
    std::optional<double> Next() const;
    bool Empty() const { return bytes_.empty(); }
    size_t Size() const { return bytes_.size(); }

  private:
    double byteTime_;
    double lineFree_ = -1e300;                      // when the line has carried the last byte added
    std::deque<std::pair<double, uint8_t>> bytes_;  // time it may go, byte
};

}  // namespace vtr::radio
