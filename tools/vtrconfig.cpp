// vtrconfig: writes config.vtr in the current directory, the one record every program of the
// suite reads at start-up: the operator password (stored scrambled with site.cfg's table),
// the COM port number and the fourteen configuration values.
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "frame/config-record.h"
#include "frame/site-file.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

const char kUsage[] =
    "Usage: vtrconfig --password XXXXXX [--port N] [--value N=V]...\n"
    "Writes config.vtr in the current directory (scrambled with site.cfg's password_scramble).\n"
    "  --password P   exactly six printable characters; letters are stored upper-cased,\n"
    "                 as the programs upper-case what the operator types\n"
    "  --port N       0-4: COM1-COM4 (0 is COM1 too); default 1\n"
    "  --value N=V    configuration value N (1-14) set to V (-32768..32767); default 0;\n"
    "                 may be given more than once\n"
    "  --help         this text\n";

struct Options {
    std::optional<std::string> password;
    int port = 1;
    std::array<int16_t, 14> values{};
};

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
                c = static_cast<char>(std::toupper(u));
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
    if (!o.password) throw std::invalid_argument("--password is needed");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vtr;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options options;
    frame::SiteSettings site;
    platform::Files files(".");
    try {
        options = Parse(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "vtrconfig: " << e.what() << "\n" << kUsage;
        return 2;
    }
    try {
        site = frame::ReadSiteFile(files);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    frame::ConfigRecord record;
    std::string scrambled = frame::ScramblePassword(*options.password, site.passwordScramble);
    for (size_t i = 0; i < record.password.size(); ++i)
        record.password[i] = static_cast<uint8_t>(scrambled[i]);
    record.values = options.values;
    record.port = static_cast<int16_t>(options.port);
    try {
        files.Save("config.vtr", frame::EncodeConfigRecord(record));
    } catch (const RunError& e) {
        std::cerr << "vtrconfig: config.vtr not written: " << e.detail() << "\n";
        return 1;
    }
    std::cout << "config.vtr written (port " << options.port << ")\n";
    return 0;
}
