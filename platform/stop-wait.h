#pragma once
// A wait on a descriptor that a library reads itself (the PostgreSQL client's connection to its
// server), ended at once by a stop signal. The stop signals (SIGINT, SIGTERM, SIGHUP, and SIGQUIT
// on the screen) are caught by the active Terminal or by StopSignalsCaught, whose handlers only
// set a flag; a library that goes back to its read when a signal interrupts it would wait on
// until its server answered. The library sends, this waits, and the library reads what came.
namespace vtr::platform {

// The stop signal that the handlers installed now caught, 0 when none (or none are installed).
int CaughtStopSignal();

enum class DescriptorWait {
    kReady,     // there is something to read (or the descriptor failed: the library reads why)
    kStopped,   // a stop signal was caught, before the wait or during it
    kTimedOut,  // nothing came within the time
};
// Waits until `fd` can be read, at most `seconds` (negative: no limit). With `stopEnds`, a stop
// signal caught before the call or during it ends the wait (kStopped), and none can slip in
// between the look at the flag and the wait.
DescriptorWait WaitToRead(int fd, double seconds, bool stopEnds);

}  // namespace vtr::platform
