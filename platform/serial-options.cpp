/*
 * Turns the option text into a PortOptions. The COM prefix is checked first, then the rest is cut
 * at commas into lower-case items: the first four are required and positional, the others are
 * flags in free order. A text that fails a check ends in the same RunError, which quotes the whole
 * text.
 */
#include <cctype>
#include <string>

#include "platform/errors.h"
#include "platform/serial.h"

namespace vtr::platform {

PortOptions ParsePortOptions(std::string_view text) {
    auto fail = [&] {
        return RunError(kIllegalFunctionCall, "port options: " + std::string(text));
    };
    PortOptions o;
    if (text.size() < 5 || (text.substr(0, 3) != "COM" && text.substr(0, 3) != "com")) throw fail();
    if (text[3] < '1' || text[3] > '4' || text[4] != ':') throw fail();
    o.port = text[3] - '0';
    std::string rest(text.substr(5));
    std::vector<std::string> items;
    size_t start = 0;
    // The <= lets a trailing comma yield an empty last item: "9600,n,8,1," gives five items, and
    // the empty fifth is refused below as an unknown option.
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        if (comma == std::string::npos) comma = rest.size();
        std::string item = rest.substr(start, comma - start);
        for (char& c : item) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        items.push_back(item);
        start = comma + 1;
    }
    if (items.size() < 4) throw fail();
    try {
        o.speed = std::stoi(items[0]);
        o.dataBits = std::stoi(items[2]);
        o.stopBits = std::stoi(items[3]);
    } catch (const std::exception&) {
        // std::stoi throws one exception for a text without a number and another for a number
        // beyond int; both become the parse error here.
        throw fail();
    }
    if (items[1].size() != 1 || std::string("noems").find(items[1][0]) == std::string::npos)
        throw fail();
    o.parity = items[1][0];
    if (o.speed <= 0 || o.dataBits < 5 || o.dataBits > 8 || o.stopBits < 1 || o.stopBits > 2)
        throw fail();
    for (size_t i = 4; i < items.size(); ++i) {
        const std::string& opt = items[i];
        if (opt == "rs")
            o.rs = true;
        else if (opt == "cs")
            o.cs = true;
        else if (opt == "ds")
            o.ds = true;
        else if (opt == "cd")
            o.cd = true;
        else if (opt == "dt")
            o.dt = true;
        else
            throw fail();
    }
    return o;
}

}  // namespace vtr::platform
