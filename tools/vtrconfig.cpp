// vtrconfig: writes config.vtr in the current directory, the one record every program of the
// suite reads at start-up: the operator password (stored scrambled with site.cfg's table),
// the COM port number and the fourteen configuration values. Where config.vtr is already
// there, what the command line does not give is kept, and what changed is told.
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "program/command-line.h"
#include "program/config-record.h"
#include "program/site-file.h"
#include "text/text-case.h"

namespace {

// Merges the given settings into a fixed-size record and writes it back when something differs.
// Parse checks the options before a file is read; main then takes the scramble table from the site
// settings and decodes the present record, if there is one. Apply lays the options over that
// record, or over a blank one with port 1, and collects a line for each difference. An old record
// without differences is left unwritten; otherwise the encoded record is saved, followed by the
// bytes that came after the old one.
const char kVersion[] = "1.0";
const char kConfigFile[] = "config.vtr";

const char kUsage[] =
    "Usage: vtrconfig [--password XXXXXX] [--port N] [--value N=V]... | --help | --version\n"
    "Writes config.vtr in the current directory (scrambled with site.cfg's password_scramble).\n"
    "Where config.vtr is already there, what is not given here is kept and the changes are\n"
    "listed; a new config.vtr needs --password, its port is 1 and its values 0.\n"
    "  --password P   exactly six printable characters; letters are stored upper-cased,\n"
    "                 as the programs upper-case what the operator types\n"
    "  --port N       0-4: COM1-COM4 (0 is COM1 too)\n"
    "  --value N=V    configuration value N (1-14) set to V (-32768..32767);\n"
    "                 may be given more than once\n"
    "  --help         this text\n"
    "  --version      the version\n";

// An empty optional means not given, which Apply must tell from a given 0: --value 3=0 sets value
// 3 to 0, while leaving the option out keeps the old value.
struct Options {
    std::optional<std::string> password;
    std::optional<int> port;
    std::array<std::optional<int16_t>, 14> values{};
};

// Takes a whole decimal number; empty text, trailing characters and overflow give nullopt. errno
// is cleared first because strtol sets it on overflow but does not reset it on success.
std::optional<long> Number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--password") {
            std::string p = next();
            if (p.size() != 6)
                throw std::invalid_argument("the password must be exactly six characters");
            for (char& c : p) {
                unsigned char u = static_cast<unsigned char>(c);
                if (u < 32 || u > 126)
                    throw std::invalid_argument("the password may hold only printable characters");
                c = static_cast<char>(vtr::frame::UpperLetter(u));
            }
            o.password = p;
        } else if (arg == "--port") {
            auto v = Number(next());
            if (!v || *v < 0 || *v > 4) throw std::invalid_argument("--port takes a number 0-4");
            o.port = static_cast<int>(*v);
        } else if (arg == "--value") {
            std::string item = next();
            size_t eq = item.find('=');
            auto n = Number(item.substr(0, eq));
            auto v = eq == std::string::npos ? std::nullopt : Number(item.substr(eq + 1));
            if (eq == std::string::npos || !n || *n < 1 || *n > 14)
                throw std::invalid_argument("--value takes N=V with N 1-14: " + item);
            if (!v || *v < -32768 || *v > 32767)
                throw std::invalid_argument("--value " + item +
                                            ": V must lie within -32768..32767");
            o.values[static_cast<size_t>(*n - 1)] = static_cast<int16_t>(*v);
        } else {
            throw std::invalid_argument("unknown option '" + arg + "'");
        }
    }
    return o;
}

// The record with the command line over `base`, and a line for each change.
vtr::frame::ConfigRecord Apply(const Options& o, const vtr::frame::ConfigRecord& base,
                               const std::array<int, 6>& scramble,
                               std::vector<std::string>& changes) {
    vtr::frame::ConfigRecord r = base;
    if (o.password) {
        std::string scrambled = vtr::frame::ScramblePassword(*o.password, scramble);
        for (size_t i = 0; i < r.password.size(); ++i)
            r.password[i] = static_cast<uint8_t>(scrambled[i]);
        // Compared in scrambled form, the form the record holds. Giving the present password again
        // adds no line, and the line never shows the password itself.
        if (r.password != base.password) changes.push_back("password changed");
    }
    if (o.port) r.port = static_cast<int16_t>(*o.port);
    if (r.port != base.port)
        changes.push_back("port " + std::to_string(base.port) + " -> " + std::to_string(r.port));
    // Users count from 1, the array from 0: values[2] going from 0 to -5 is told as "value 3 0 ->
    // -5". A given value equal to the old one adds no line.
    for (size_t i = 0; i < r.values.size(); ++i) {
        if (o.values[i]) r.values[i] = *o.values[i];
        if (r.values[i] != base.values[i])
            changes.push_back("value " + std::to_string(i + 1) + " " +
                              std::to_string(base.values[i]) + " -> " +
                              std::to_string(r.values[i]));
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vtr;
    const frame::CommandInfo info{"vtrconfig", kVersion, kUsage};
    if (auto status = frame::AnswerHelpOrVersion(info, argc, argv, std::cout, std::cerr))
        return *status;
    Options options;
    frame::SiteSettings site;
    platform::Files files(".");
    try {
        options = Parse(argc, argv);
    } catch (const std::invalid_argument& e) {
        return frame::RefuseCommandLine(info, e.what(), std::cerr);
    }
    try {
        site = frame::ReadSiteFile(files);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }

    // The record there now, if it holds one; what follows its 36 bytes is kept as it is.
    std::optional<frame::ConfigRecord> old;
    std::string rest;
    bool damaged = false;
    try {
        if (files.Exists(kConfigFile)) {
            std::string bytes = files.Read(kConfigFile);
            // A record that does not decode is marked as damaged instead of ending the run. rest
            // stays empty then, so nothing of the damaged file is carried over.
            old = frame::DecodeConfigRecord(bytes);
            damaged = !old;
            if (old) rest = bytes.substr(frame::kConfigRecordSize);
        }
    } catch (const RunError& e) {
        std::cerr << "vtrconfig: config.vtr cannot be read: " << e.detail() << "\n";
        return 1;
    }
    // An old record supplies the password when none is given; with no record to fall back on, the
    // run stops here before anything is written.
    if (!old && !options.password) {
        return frame::RefuseCommandLine(
            info,
            damaged ? "config.vtr is shorter than 36 bytes: --password is needed to write it anew"
                    : "--password is needed for a new config.vtr",
            std::cerr);
    }
    frame::ConfigRecord base;
    if (!old) base.port = 1;
    std::vector<std::string> changes;
    frame::ConfigRecord record = Apply(options, old ? *old : base, site.passwordScramble, changes);
    // The test for old matters: a new file must be written even if its record equals the blank
    // base.
    if (old && changes.empty()) {
        std::cout << "config.vtr unchanged (port " << record.port << ")\n";
        return 0;
    }
    try {
        // rest goes back behind the record; saving the record alone would cut off whatever
        // followed it.
        files.Save(kConfigFile, frame::EncodeConfigRecord(record) + rest);
    } catch (const RunError& e) {
        std::cerr << "vtrconfig: config.vtr not written: " << e.detail() << "\n";
        return 1;
    }
    // For a new record the change lines were made against the blank base, so they are not shown.
    if (!old) {
        std::cout << "config.vtr written (port " << record.port << ")"
                  << (damaged ? " in place of the damaged one" : "") << "\n";
        return 0;
    }
    std::cout << "config.vtr updated:";
    for (const std::string& c : changes) std::cout << "\n  " << c;
    std::cout << "\n";
    return 0;
}
