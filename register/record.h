#pragma once
// One entry of the radio register: what one exchange with a radio or unit did. Every operation
// that talks to a radio writes one (a read, each programming run, a list download or read, an
// engterm download), whatever its result. A record is identified by its UUID, so writing it
// twice (a spool replayed after a crash) adds nothing.
#include <cstdint>
#include <optional>
#include <string>

namespace vtr::reg {

struct Record {
    std::string uuid;       // 36 characters, lower-case hex with dashes
    int64_t timeMs = 0;     // UTC, milliseconds since 1970
    std::string bench;      // site.cfg `bench`, else the host name
    std::string program;    // "portprog", "mobprog", "engterm"
    std::string version;    // the program's version
    std::string port;       // "COM1"
    std::string device;     // the device behind it, "/dev/ttyUSB0"
    std::string operation;  // "read", "program", "quickdial-download", "engterm-download", ...
    std::string serial;     // the radio's serial number, empty when the exchange gave none
    std::string radioVersion;  // the radio's software version, empty when not told
    std::optional<int> prefix;  // sent or read
    std::optional<int> ident;
    std::string networkName;    // the 8 characters B carries in digits 227-242
    std::string fleetFile, fleetSha256;
    std::string networkFile, networkSha256;
    std::string payloads;  // the frames' payloads sent, one per line
    std::string backup;    // the A image read before programming
    std::string verify;    // the A image read after programming
    std::string result;    // "ok", "verify-differs", "no-reply", "status X", "stopped N", ...
    std::string shown;     // the text the operator was shown
    bool operator==(const Record&) const = default;
};

}  // namespace vtr::reg
