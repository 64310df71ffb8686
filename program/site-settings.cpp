/*
 * Turns the text of a site file into settings: the defaults first, the file's values over them,
 * then the environment's. Each line is checked for its encoding, cut at '#', split at the first
 * '=' and matched against the known keys. The first bad line throws, so a caller never gets
 * half-read settings. The helpers report only a reason or an empty result; the parsing loop adds
 * the file, line and key.
 */
#include "program/site-settings.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/host.h"
#include "text/text-case.h"
#include "text/utf8-text.h"

namespace vtr::frame {

namespace {

// A line and its parts without the blanks, tabs and carriage returns around them.
std::string Trim(const std::string& s) {
    // getline leaves the carriage return of a CRLF file on the line; kept, it would make "verify =
    // on" fail the comparison with "on".
    return Trimmed(s, " \t\r");
}

// A whole number, decimal or 0x hexadecimal, within [lo, hi]. A leading zero is not octal.
std::optional<int> ParseInt(const std::string& s, long lo, long hi) {
    if (s.empty()) return std::nullopt;
    // A bare "0x" is too short to count as hexadecimal; read as decimal it stops at the 'x' and is
    // refused below.
    bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, hex ? 16 : 10);
    // `end` must have reached the end of the text, so "12a" is refused. A number too large for
    // long comes back as the limit of long, which the bounds used in this file refuse.
    if (*end != '\0' || v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

// Only `s` is folded, so `head` must be given in lower case.
bool StartsWithNoCase(const std::string& s, const std::string& head) {
    if (s.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != head[i]) return false;
    return true;
}

// `register`: off, a postgresql:// (or postgres://) URL, or the name of an SQLite file.
// Nothing else with "://" in it: a URL of another kind is a mistake, not a file name.
std::optional<std::string> ParseRegister(const std::string& value, RegisterSetting& out) {
    // A returned text is the reason for a refusal; nothing returned means that `out` has been set.
    // On a refusal `out` stays as it was.
    if (value.empty()) return "a file name, a postgresql:// URL or off is needed";
    if (HasControlCharacter(value)) return "a control character is not allowed";
    // The length test makes this a match of the whole word, so that a file name may begin with
    // "off".
    if (value.size() == 3 && StartsWithNoCase(value, "off")) {
        out = {RegisterSetting::Kind::kOff, ""};
    } else if (StartsWithNoCase(value, "postgresql://") || StartsWithNoCase(value, "postgres://")) {
        out = {RegisterSetting::Kind::kPostgres, value};
    } else if (size_t scheme = value.find("://"); scheme != std::string::npos) {
        return "'" + value.substr(0, scheme) +
               "://' is no kind of register known here; a file name, a postgresql:// URL or off "
               "is needed";
    } else if (value.back() == '/') {
        return "a file name is needed, not a directory";
    } else {
        out = {RegisterSetting::Kind::kSqlite, value};
    }
    return std::nullopt;
}

constexpr size_t kBenchMax = 64;

constexpr const char* kSaveAsUtf8 = "the file must be UTF-8 (Notepad: Save As, Encoding UTF-8)";

bool StartsWith(const std::string& s, std::string_view head) {
    // compare() stops at the end of a shorter `s`, which then simply does not match.
    return s.compare(0, head.size(), head) == 0;
}

}  // namespace

std::optional<std::string> ProcessEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // An unset variable gives nothing, a set but empty one an empty string; ParseSiteSettings
    // treats the two differently for VTR_TRACE.
    if (!v) return std::nullopt;
    return std::string(v);
}

SiteSettings ParseSiteSettings(const std::string& text, const std::string& fileName,
                               const EnvLookup& env) {
    SiteSettings s;
    // The file is UTF-8, its byte-order mark skipped; UTF-16 is told as such, for a UTF-16
    // file would otherwise read as a first line of stray NUL bytes.
    if (StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF"))
        throw SiteError(fileName, 1, std::string("UTF-16 text: ") + kSaveAsUtf8);
    std::istringstream in(StartsWith(text, kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text);
    std::string raw;
    int lineNo = 0;
    std::map<std::string, int> seen;  // key -> the line that set it
    while (std::getline(in, raw)) {
        ++lineNo;
        // Finds UTF-16 text that has no byte-order mark and so passed the test at the top.
        if (raw.find('\0') != std::string::npos)
            throw SiteError(fileName, lineNo,
                            std::string("NUL bytes (UTF-16 text?): ") + kSaveAsUtf8);
        // Tests the raw line, before the remark is cut off, so a wrong byte inside a remark stops
        // the parsing too.
        if (!Utf8Characters(raw))
            throw SiteError(
                fileName, lineNo,
                std::string("not UTF-8 text (a Latin-1 or ANSI character?): ") + kSaveAsUtf8);
        // A '#' starts a remark even within a value: "bench = Bench #2" gives "Bench".
        size_t hash = raw.find('#');
        std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) throw SiteError(fileName, lineNo, "expected key = value");
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        // Builds the error but does not throw it, so each use needs its own `throw`.
        auto bad = [&](const std::string& why) {
            return SiteError(fileName, lineNo, key + ": " + why);
        };
        // emplace leaves an existing entry alone, so `first` still holds the line of the first
        // setting.
        if (auto [first, fresh] = seen.emplace(key, lineNo); !fresh)
            throw bad("given twice (first on line " + std::to_string(first->second) + ")");
        if (key.size() == 4 && key.compare(0, 3, "com") == 0 && key[3] >= '1' && key[3] <= '4') {
            if (value.empty()) throw bad("a device path is needed");
            // The digit gives the index: "com1" fills com[0], "com4" com[3].
            s.com[key[3] - '1'] = value;
        } else if (key == "password_scramble") {
            std::istringstream items(value);
            std::string item;
            size_t n = 0;
            while (std::getline(items, item, ',')) {
                auto v = ParseInt(Trim(item), 0, 255);
                // The count is tested before the store below, so a seventh number never reaches
                // the array of six. An empty item between two commas fails in ParseInt.
                if (!v || n >= 6) throw bad("six numbers 0-255 separated by commas are needed");
                s.passwordScramble[n++] = *v;
            }
            // Catches a list that is too short, an empty value included.
            if (n != 6) throw bad("six numbers 0-255 separated by commas are needed");
        } else if (key == "portprog_checksum_start" || key == "mobprog_checksum_start") {
            // Both keys share this branch; the first letter, p or m, picks the field.
            auto v = ParseInt(value, 0, 255);
            if (!v) throw bad("a byte value 0-255 (or 0x00-0xFF) is needed");
            (key[0] == 'p' ? s.portprogChecksumStart : s.mobprogChecksumStart) = *v;
        } else if (key == "table_marker") {
            // 0 would make a filled table end as a cleared one does ("0000").
            auto v = ParseInt(value, 1, 0xFFFF);
            if (!v) throw bad("a nonzero 16-bit value 1-65535 (or 0x0001-0xFFFF) is needed");
            s.tableMarker = *v;
        } else if (key == "trace") {
            s.trace = value;
            // Kept so that a later complaint about the trace, as in ReadSiteFile, can name the
            // line that set it.
            s.traceOrigin = fileName + ":" + std::to_string(lineNo);
        } else if (key == "verify") {
            // Compared exactly, unlike the "off" of `register`: "ON" is refused.
            if (value != "on" && value != "off") throw bad("on or off is needed");
            s.verify = value == "on";
        } else if (key == "register") {
            if (auto why = ParseRegister(value, s.registerAt)) throw bad(*why);
        } else if (key == "bench") {
            // Utf8Characters has a value here, since the whole line passed the same test above and
            // was cut only at ASCII characters.
            if (value.empty() || *Utf8Characters(value) > kBenchMax || HasControlCharacter(value))
                throw bad("a name of 1-" + std::to_string(kBenchMax) +
                          " characters without control characters is needed");
            s.bench = value;
        } else {
            throw SiteError(fileName, lineNo, "unknown key '" + key + "'");
        }
    }
    // VTR_COM1 goes to com[0]. An empty variable leaves the device from the file or the default.
    for (int i = 0; i < 4; ++i)
        if (auto v = env("VTR_COM" + std::to_string(i + 1)); v && !v->empty()) s.com[i] = *v;
    // The host name is asked for only when the file gave no bench.
    if (s.bench.empty()) s.bench = platform::HostName();
    // Here an empty variable does count: it clears the file's trace and so turns tracing off for
    // the run.
    if (auto v = env("VTR_TRACE")) {
        s.trace = *v;
        s.traceOrigin = "VTR_TRACE";
    }
    return s;
}

}  // namespace vtr::frame
