#pragma once
// The bytes that open and close a frame on the cable, and the wait for the reply to one, as
// the programmers and engterm collect it: what arrives is read a chunk at a time until a chunk
// ends in ETX (only the last character of a chunk is looked at) or the 3 seconds are up.
//
// The wait goes in short slices. Before each, the caller's slice work runs (the clock on row 1,
// the screen presented) and returns the seconds the screen held the program (too small a
// terminal); they are added to the deadline, so they do not count against the 3 seconds. What
// has arrived is read before the time is looked at, however long the wait was held. Nothing
// here draws: the caller does the slice work and shows what went wrong.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/serial.h"

namespace vtr::frame {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr double kReplyTimeout = 3.0;

// The longest reply is a few hundred characters; more than this is noise and is read but not
// kept, so a flood cannot exhaust memory.
constexpr size_t kReplyKept = 4096;
// Bytes taken from the port at a time.
constexpr size_t kReplyChunk = 4096;
// Longest single wait: the clock on row 1 never lags more than this behind (the same step as
// the key and pause waits of the kit).
constexpr double kReplySlice = 0.25;

// Returns the seconds the screen held the program while it did its work.
using SliceWork = std::function<double()>;

// Collects a reply from `port` into `reply` (which starts empty). An error of the port or of
// the slice work is passed on as it is; `reply` then holds what arrived before it.
void CollectReply(platform::SerialPort& port, platform::Clock& clock, const SliceWork& eachSlice,
                  std::string& reply);

}  // namespace vtr::frame
