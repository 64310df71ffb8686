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
    std::string uuid;           // 36 characters, lower-case hex with dashes
    int64_t timeMs = 0;         // UTC, milliseconds since 1970
    std::string bench;          // site.cfg `bench`, else the host name
    std::string program;        // "portprog", "mobprog", "engterm"
    std::string version;        // the program's version
    std::string port;           // "COM1"
    std::string device;         // the device behind it, "/dev/ttyUSB0"
    std::string operation;      // "read", "program", "quickdial-download", "engterm-download", ...
    std::string serial;         // the radio's serial number, empty when the exchange gave none
    std::string radioVersion;   // the radio's software version, empty when not told
    std::optional<int> prefix;  // sent or read
    std::optional<int> ident;
    std::string networkName;  // the 8 characters B carries in digits 227-242
    // The files the operation sent from, with the SHA-256 of their contents (64 hex digits):
    // the fleet and network files of a programming run; a list download or an engterm
    // download names its list or S-record file as the fleet file.
    std::string fleetFile, fleetSha256;
    std::string networkFile, networkSha256;
    // The frames sent that carry a payload, one a line: the command letter, a blank and the
    // payload as sent (no start, checksum or end character): "B 0123...".
    std::string payloads;
    std::string backup;  // the reply to A read before programming, or by a read, as read
    std::string verify;  // the reply to A read after programming, as read
    // What came of it: "ok"; "no-reply" (nothing from the radio before B was accepted);
    // "status X" (B refused with status character X); "d-no-reply", "d-status X" (B accepted,
    // D not); "verify-differs", "verify-no-reply" (both accepted, the read-back not equal);
    // "refused" (the operator answered No to the held-ident question, or the radio was not
    // the one the payloads were for); "stopped N" (an engterm
    // download stopped at block N); "port error N" (a run-time error N ended it);
    // "interrupted" (the program was ended during it).
    std::string result;
    std::string shown;  // the text the operator was shown
    bool operator==(const Record&) const = default;
};

}  // namespace vtr::reg
