#pragma once
// Key scripts and expected files for the scenarios of the network option.
#include <map>
#include <string>

namespace vtr::test::net {

using Entries = std::map<int, std::string>;

// What a new record needs typed to pass every minimum; the other values keep their 0 (and
// value 35 its 30). One-character fields take their key without Enter.
inline const Entries kNewRecordEntries = {{13, "1\r"}, {14, "100\r"}, {24, "1\r"},  {25, "1\r"},
                                          {31, "1"},   {32, "1"},     {33, "50\r"}, {34, "20\r"},
                                          {36, "5\r"}, {37, "10\r"},  {38, "30\r"}, {39, "60\r"}};

// Keys for values 1-41 (or channels 1-32): the keys of the entry, Enter alone elsewhere.
inline std::string Keys(const Entries& entries, int count) {
    std::string keys;
    for (int n = 1; n <= count; ++n) {
        auto it = entries.find(n);
        keys += it == entries.end() ? "\r" : it->second;
    }
    return keys;
}

inline Entries With(Entries base, const Entries& more) {
    for (const auto& [n, text] : more) base[n] = text;
    return base;
}

// The option up to the parameter editor of network file `name`.
inline std::string Open(const std::string& name) {
    return "G"
           "DEMO12\r" +
           name + "\r";
}

// The 73 lines of a file, " n \r\n" each; lines not given hold 0.
inline std::string Lines(const std::map<int, int>& numbers) {
    std::string out;
    for (int line = 1; line <= 73; ++line) {
        auto it = numbers.find(line);
        int v = it == numbers.end() ? 0 : it->second;
        out += (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " \r\n";
    }
    return out;
}

// The lines of the new record saved after kNewRecordEntries, with `more` over them.
inline std::map<int, int> NewRecordLines(const std::map<int, int>& more = {}) {
    std::map<int, int> lines = {{13, 1},  {14, 100}, {24, 1}, {25, 1},  {31, 1},  {32, 1}, {33, 50},
                                {34, 20}, {35, 30},  {36, 5}, {37, 10}, {38, 30}, {39, 60}};
    for (const auto& [line, v] : more) lines[line] = v;
    return lines;
}

// Line n of a file, without its line end.
inline std::string Line(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

}  // namespace vtr::test::net
