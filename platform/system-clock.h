#pragma once
// The machine's clock: local time of day, a monotonic elapsed time, real sleeping.
#include "platform/clock.h"

namespace vtr::platform {

class SystemClock : public Clock {
  public:
    LocalTime Now() const override;
    int64_t UtcMillis() const override;
    double Elapsed() const override;
    void Sleep(double seconds) override;
};

}  // namespace vtr::platform
