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
    // What came of it: "ok"; "no-reply" (no reply to the interrogation); "backup-no-reply" (no
    // reply to the block read before programming); "b-no-reply" (B sent, no reply: the radio may
    // hold it); "status X" (B refused with status character X); "d-no-reply", "d-status X" (B
    // accepted, D not); "verify-differs", "verify-no-reply" (both accepted, the read-back not
    // equal); "unreadable X" (the reply to command X was not well formed: the run went on as
    // after no reply); "unformatted" (mobprog found a radio whose EEROM holds no personality and
    // sent nothing); "refused" (the operator answered No to the held-ident question, or the radio
    // was not the one the payloads were for); "stopped N" (an engterm
    // download stopped at block N); "port error N" (a run-time error N ended it);
    // "interrupted" (the program was ended during it).
    std::string result;
    std::string shown;  // the text the operator was shown
    // Set once the B frame was written to the port: from then on the radio may hold the ident
    // B carries, whatever the result says, until the register learns otherwise.
    bool bSent = false;
    // What the radio's block was read to hold in this exchange (the read-back after B, else the
    // block read before it, else a read's block): the network name as B carries it, the prefix
    // and the ident. Empty name and no numbers when no block was read.
    std::string readNetworkName;
    std::optional<int> readPrefix, readIdent;
    // The record reached the register later than it was made (from the spool, or kept in memory
    // while the register could not be written): its place in the register's order need not be
    // the order in which things happened.
    bool late = false;
    bool operator==(const Record&) const = default;
};

// False for a radio that told no serial of six decimal digits: empty, all F (a radio whose serial
// was never set, an erased EEROM), or any other text. Such a radio cannot be told apart from
// another: it never holds an ident as itself.
inline bool SerialKnown(const std::string& serial) {
    return serial.size() == 6 && serial.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace vtr::reg
