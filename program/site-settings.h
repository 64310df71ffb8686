#pragma once
// Site settings: which device is behind COM1-COM4, and the constants a workshop may need to
// match its radios. Read from the optional key = value file site.cfg in the current directory;
// the environment variables VTR_COM1..VTR_COM4 and VTR_TRACE override it.
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/system.h"

namespace vtr::frame {

// Where the radio register is kept (site.cfg `register`): an SQLite file (register.db in the
// working directory unless another file is named), a PostgreSQL server by its URL, kept as
// written for the client library, or nowhere.
struct RegisterSetting {
    enum class Kind { kSqlite, kPostgres, kOff };
    Kind kind = Kind::kSqlite;
    std::string target = "register.db";  // the file, or the postgresql:// URL; empty when off
    bool operator==(const RegisterSetting&) const = default;
};

struct SiteSettings {
    std::array<std::string, 4> com = platform::DefaultComDevices();
    std::array<int, 6> passwordScramble = {3, 5, 7, 11, 13, 17};
    int portprogChecksumStart = 0x55;
    int mobprogChecksumStart = 0xAA;
    int tableMarker = 0x5AA5;
    std::string trace;        // empty: no trace
    std::string traceOrigin;  // where `trace` was set: "site.cfg:4" or "VTR_TRACE"
    bool verify = true;       // read the fleet block back with A after programming
    RegisterSetting registerAt;
    std::string bench;  // the name records give this bench; the host name unless set
};

// A site.cfg line that does not parse: the file, the line number and why.
class SiteError : public std::runtime_error {
  public:
    SiteError(const std::string& file, int line, const std::string& reason)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason) {}
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// Parses the text of a site.cfg (empty when there is none) and applies the environment. A key
// given twice is a bad line as well.
SiteSettings ParseSiteSettings(const std::string& text, const std::string& fileName,
                               const EnvLookup& env);

// The process environment, for EnvLookup.
std::optional<std::string> ProcessEnv(const std::string& name);

}  // namespace vtr::frame
