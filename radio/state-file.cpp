// The radio's state file: key = value lines, texts in double quotes, the personality block as
// hex digits.
#include <optional>
#include <sstream>
#include <stdexcept>

#include "radio/radio.h"

namespace vtr::radio {

namespace {

// Nothing is escaped: only the outer quotes are removed on reading, so a quote inside the text
// comes back as it was, while a line break would end the entry.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Also strips CR, so a file with CR LF line ends reads the same.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string Unquoted(const std::string& value) {
    // The length test keeps a lone quote from counting as both the opening and the closing one. An
    // unquoted value passes unchanged, so serial = 123456 works as well.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool IsHex(const std::string& s) {
    // An empty string passes, so callers that need a given number of digits test the length
    // themselves.
    return s.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// The index (from 0) of a numbered key such as "quickdial.12", or nothing.
std::optional<size_t> KeyIndex(const std::string& key, const std::string& prefix, size_t count) {
    if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string digits = key.substr(prefix.size());
    // At most three plain digits reach std::stoul, so it can neither throw nor overflow.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    size_t n = std::stoul(digits);
    // With a count of 99, "quickdial.99" gives 98, while 0 and 100 give nothing and end as an
    // unknown key.
    if (n < 1 || n > count) return std::nullopt;
    return n - 1;
}

}  // namespace

std::string FormatState(const RadioState& s) {
    std::ostringstream out;
    out << "# simulated radio state (radiosim)\n";
    out << "kind = " << KindName(s.kind) << "\n";
    out << "identity = " << Quoted(s.identity) << "\n";
    out << "serial = " << Quoted(s.serial) << "\n";
    out << "standard = " << Quoted(s.texts[0]) << "\n";
    out << "channels = " << Quoted(s.texts[1]) << "\n";
    out << "network = " << Quoted(s.texts[2]) << "\n";
    out << "software = " << Quoted(s.software) << "\n";
    out << "unformatted = " << (s.unformatted ? "yes" : "no") << "\n";
    out << "block = ";
    for (uint8_t b : s.block) out << Hex2(b);
    out << "\n";
    if (!s.network.empty()) {  // the last network download message (D)
        out << "network_block = ";
        for (uint8_t b : s.network) out << Hex2(b);
        out << "\n";
    }
    out << "alt_networks = " << Quoted(s.altNetworks) << "\n";
    if (!s.openChannels.empty()) out << "open_channels = " << Quoted(s.openChannels) << "\n";
    // Keys count from 1, as KeyIndex expects: quickdial[0] is written as quickdial.1.
    for (size_t i = 0; i < s.quickdial.size(); ++i)
        if (!s.quickdial[i].empty())
            out << "quickdial." << i + 1 << " = " << Quoted(s.quickdial[i]) << "\n";
    for (size_t i = 0; i < s.directoryText.size(); ++i)
        if (!s.directoryText[i].empty())
            out << "dirtext." << i + 1 << " = " << Quoted(s.directoryText[i]) << "\n";
    return out.str();
}

// Works in two passes: the first splits the lines and finds the kind, the second applies the
// values to a fresh radio of that kind. The kind line may therefore stand anywhere, and a repeated
// key takes its last value. A line without "=" is reported ahead of a bad value on an earlier
// line.
RadioState ParseState(const std::string& text) {
    // Keys left out keep the values of a fresh radio of the kind.
    std::vector<std::pair<int, std::pair<std::string, std::string>>> items;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    Kind kind = Kind::kPortable;
    auto fail = [](int at, const std::string& why) {
        throw std::runtime_error("line " + std::to_string(at) + ": " + why);
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count, so that errors name the line an editor shows.
        ++number;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) fail(number, "expected key = value");
        std::string key = Trim(t.substr(0, eq));
        // Splitting at the first "=" lets a value contain more of them; trimming before unquoting
        // keeps the spaces inside the quotes.
        std::string value = Unquoted(Trim(t.substr(eq + 1)));
        if (key == "kind") {
            auto named = KindNamed(value);
            if (!named) fail(number, "kind must be portable or mobile");
            kind = *named;
        }
        items.push_back({number, {key, value}});
    }
    RadioState s = DefaultState(kind);
    for (const auto& [at, item] : items) {
        const auto& [key, value] = item;
        // Dealt with in the first pass; without this branch the key would end as unknown.
        if (key == "kind") {
        } else if (key == "identity") {
            s.identity = value;
        } else if (key == "serial") {
            s.serial = value;
        } else if (key == "standard") {
            s.texts[0] = value;
        } else if (key == "channels") {
            s.texts[1] = value;
        } else if (key == "network") {
            s.texts[2] = value;
        } else if (key == "software") {
            s.software = value;
        } else if (key == "unformatted") {
            if (value != "yes" && value != "no") fail(at, "unformatted must be yes or no");
            s.unformatted = value == "yes";
        } else if (key == "block") {
            if (value.size() != 2 * kBlockBytes || !IsHex(value))
                fail(at, "block must be " + std::to_string(2 * kBlockBytes) + " hex digits");
            // Two digits per byte: block[5] comes from characters 10 and 11.
            for (size_t i = 0; i < kBlockBytes; ++i)
                s.block[i] = static_cast<uint8_t>(HexValue(value.substr(2 * i, 2)));
        } else if (key == "network_block") {
            if (value.size() % 2 != 0 || !IsHex(value)) fail(at, "network_block must be hex pairs");
            // The bytes are appended, so whatever the fresh state or an earlier line put there has
            // to go first.
            s.network.clear();
            for (size_t i = 0; i < value.size(); i += 2)
                s.network.push_back(static_cast<uint8_t>(HexValue(value.substr(i, 2))));
        } else if (key == "alt_networks") {
            if (value.size() != kAltNetworkChars || !IsHex(value))
                fail(at,
                     "alt_networks must be " + std::to_string(kAltNetworkChars) + " hex digits");
            s.altNetworks = value;
        } else if (key == "open_channels") {
            // An empty value passes and stands for no S payload yet.
            if (!IsHex(value)) fail(at, "open_channels must be hex digits");
            s.openChannels = value;
        } else if (auto q = KeyIndex(key, "quickdial.", s.quickdial.size())) {
            s.quickdial[*q] = value;
        } else if (auto d = KeyIndex(key, "dirtext.", s.directoryText.size())) {
            s.directoryText[*d] = value;
        } else {
            // Numbered keys with an index out of range, such as dirtext.21, arrive here too.
            fail(at, "unknown key " + key);
        }
    }
    return s;
}

}  // namespace vtr::radio
