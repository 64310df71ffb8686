#pragma once
// The register's statements that name the record's columns, made from the table of columns
// (record-columns.h) when the program is compiled, so that each stays one constant text the
// stores prepare as before. A statement is written with placeholders for what the table gives:
//   %COLUMNS%     the column names in table order, "uuid, time_ms, ..."
//   %VALUES%      one parameter a column, "$1, $2, ..."
//   %UPDATES%     every column but the UUID taken from the row that conflicts,
//                 "time_ms = excluded.time_ms, ..."
//   %UPDATES_FROM_R% the same taken from the row `r` of the records' type, "time_ms = r.time_ms,
//   ..." %DEFINED_IN_1% the columns of schema version 1 with their types, as CREATE TABLE has them,
//                 " uuid TEXT NOT NULL UNIQUE, time_ms BIGINT NOT NULL, ..."
// Anything else in the text stays as it is (the row key's %ID% is the stores' own).
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "register/record-columns.h"

namespace vtr::reg::sql::text {

// A string literal as a template argument.
template <size_t N>
struct Literal {
    char chars[N]{};
    constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, chars); }
    // Copied a character at a time: the sanitizers' build keeps a pointer into a template
    // argument out of constant expressions.
    constexpr std::string Copy() const {
        std::string out;
        for (size_t i = 0; i + 1 < N; ++i) out += chars[i];
        return out;
    }
};

// A text made at compile time, with its terminating zero.
template <size_t N>
struct Text {
    std::array<char, N + 1> chars{};
    constexpr const char* c_str() const { return chars.data(); }
};

constexpr std::string Number(size_t n) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n > 0);
    return digits;
}

constexpr std::string Placeholder(const std::string& name) {
    std::string out;
    if (name == "COLUMNS") {
        for (const RecordColumn& c : kRecordColumns)
            out += (out.empty() ? "" : ", ") + std::string(c.name);
    } else if (name == "VALUES") {
        for (size_t i = 1; i <= kRecordColumnCount; ++i) out += (i > 1 ? ", $" : "$") + Number(i);
    } else if (name == "UPDATES") {
        for (const RecordColumn& c : kRecordColumns)
            if (std::string_view(c.name) != "uuid")
                out += (out.empty() ? "" : ", ") + std::string(c.name) + " = excluded." + c.name;
    } else if (name == "UPDATES_FROM_R") {
        for (const RecordColumn& c : kRecordColumns)
            if (std::string_view(c.name) != "uuid")
                out += (out.empty() ? "" : ", ") + std::string(c.name) + " = r." + c.name;
    } else if (name == "DEFINED_IN_1") {
        for (const RecordColumn& c : kRecordColumns)
            if (c.since == 1)
                out += (out.empty() ? " " : ", ") + std::string(c.name) + " " + c.sqlType;
    } else {
        out = "%" + name + "%";  // not the table's
    }
    return out;
}

constexpr std::string Expand(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        size_t end = i + 1;
        while (s[i] == '%' && end < s.size() && s[end] != '%') ++end;
        if (s[i] != '%' || end == s.size()) {
            out += s[i++];
            continue;
        }
        out += Placeholder(s.substr(i + 1, end - i - 1));
        i = end + 1;
    }
    return out;
}

template <Literal L>
constexpr auto Expanded() {
    constexpr size_t n = Expand(L.Copy()).size();
    Text<n> t;
    const std::string s = Expand(L.Copy());
    std::copy_n(s.data(), n, t.chars.data());
    return t;
}

// The statement `L` with its placeholders filled in.
template <Literal L>
inline constexpr auto kStatement = Expanded<L>();

// The columns schema version `version` added to the records of the version before it.
constexpr size_t AddedIn(int version) {
    size_t n = 0;
    for (const RecordColumn& c : kRecordColumns) n += c.since == version ? 1 : 0;
    return n;
}
constexpr std::string AddColumn(int version, size_t index) {
    for (const RecordColumn& c : kRecordColumns)
        if (c.since == version && index-- == 0)
            return "ALTER TABLE records ADD COLUMN " + std::string(c.name) + " " + c.sqlType;
    return "";
}
template <int Version, size_t Index>
constexpr auto AddColumnText() {
    constexpr size_t n = AddColumn(Version, Index).size();
    static_assert(n > 0, "no such column added in that version");
    Text<n> t;
    const std::string s = AddColumn(Version, Index);
    std::copy_n(s.data(), n, t.chars.data());
    return t;
}
// The statement that adds the index-th column (from 0) that `Version` added.
template <int Version, size_t Index>
inline constexpr auto kAddColumn = AddColumnText<Version, Index>();

}  // namespace vtr::reg::sql::text
