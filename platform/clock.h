#pragma once
// Time: the time of day and date for the screen, elapsed time for time-outs, and sleeping.
// The once-a-second clock on row 1 is not kept here: the waits of the program keep it.

#include <cstdint>

namespace vtr::platform {

struct LocalTime {
    int year = 2000;  // four digits
    int month = 1;    // 1-12
    int day = 1;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
    // UTC wall-clock time in milliseconds since 1970, for records that must say when.
    virtual int64_t UtcMillis() const = 0;
    // Seconds since an arbitrary start, never going back.
    virtual double Elapsed() const = 0;
    virtual void Sleep(double seconds) = 0;
};

}  // namespace vtr::platform
