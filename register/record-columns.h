#pragma once
// The columns of a record, once: each field of Record with the name it goes by everywhere (the
// register's column, the spool line's key, the CSV heading), the member of Record that holds
// it, its SQL type, the schema version that added it, how a store keeps it, and its place in
// the spool's line. The stores' schema and statements, their binding and reading of a row, the
// spool's JSON line and the CSV all walk this table, so a column added here reaches each of
// them.
//
// The table is in the register's column order: the columns of version 1 as CREATE TABLE made
// them, then those each later version added, in the order they were added. A column added to
// a register already in use comes in a new schema version, with DEFAULT for the rows before it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "record/record.h"

namespace vtr::reg {

// How a store keeps a text column (see stored-form.h).
enum class StoredAs {
    kAsIs,   // UTF-8 or ASCII already (UUID, bench, program, operation, result, ...)
    kCp437,  // code page 437 bytes from the screen or the radio, kept as their UTF-8
    kHex,    // any bytes, kept as hex of their bytes
};

// The member of Record behind a column: a text, the time (milliseconds), a number that may be
// missing (NULL), or a mark (0 or 1).
using RecordMember = std::variant<std::string Record::*, int64_t Record::*,
                                  std::optional<int> Record::*, bool Record::*>;

struct RecordColumn {
    const char* name;
    RecordMember member;
    const char* sqlType;
    int since;                          // the schema version that added it
    StoredAs stored = StoredAs::kAsIs;  // texts only
    int linePlace = 0;                  // its place in the spool's JSON line, from 1; 0: none
};

// `late` is no part of the spool's line: a record replayed from the spool is late by being
// there. `b_sent` comes last in the line, after the columns of the block read.
inline constexpr RecordColumn kRecordColumns[] = {
    {"uuid", &Record::uuid, "TEXT NOT NULL UNIQUE", 1, StoredAs::kAsIs, 1},
    {"time_ms", &Record::timeMs, "BIGINT NOT NULL", 1, StoredAs::kAsIs, 2},
    {"bench", &Record::bench, "TEXT NOT NULL", 1, StoredAs::kAsIs, 3},
    {"program", &Record::program, "TEXT NOT NULL", 1, StoredAs::kAsIs, 4},
    {"version", &Record::version, "TEXT NOT NULL", 1, StoredAs::kAsIs, 5},
    {"port", &Record::port, "TEXT NOT NULL", 1, StoredAs::kAsIs, 6},
    {"device", &Record::device, "TEXT NOT NULL", 1, StoredAs::kAsIs, 7},
    {"operation", &Record::operation, "TEXT NOT NULL", 1, StoredAs::kAsIs, 8},
    {"serial", &Record::serial, "TEXT NOT NULL", 1, StoredAs::kCp437, 9},
    {"radio_version", &Record::radioVersion, "TEXT NOT NULL", 1, StoredAs::kCp437, 10},
    {"prefix", &Record::prefix, "INTEGER", 1, StoredAs::kAsIs, 11},
    {"ident", &Record::ident, "INTEGER", 1, StoredAs::kAsIs, 12},
    {"network_name", &Record::networkName, "TEXT NOT NULL", 1, StoredAs::kCp437, 13},
    {"fleet_file", &Record::fleetFile, "TEXT NOT NULL", 1, StoredAs::kCp437, 14},
    {"fleet_sha256", &Record::fleetSha256, "TEXT NOT NULL", 1, StoredAs::kAsIs, 15},
    {"network_file", &Record::networkFile, "TEXT NOT NULL", 1, StoredAs::kCp437, 16},
    {"network_sha256", &Record::networkSha256, "TEXT NOT NULL", 1, StoredAs::kAsIs, 17},
    {"payloads", &Record::payloads, "TEXT NOT NULL", 1, StoredAs::kHex, 18},
    {"backup", &Record::backup, "TEXT NOT NULL", 1, StoredAs::kHex, 19},
    {"verify", &Record::verify, "TEXT NOT NULL", 1, StoredAs::kHex, 20},
    {"result", &Record::result, "TEXT NOT NULL", 1, StoredAs::kAsIs, 21},
    {"shown", &Record::shown, "TEXT NOT NULL", 1, StoredAs::kCp437, 22},
    {"b_sent", &Record::bSent, "INTEGER NOT NULL DEFAULT 0", 3, StoredAs::kAsIs, 26},
    {"read_network_name", &Record::readNetworkName, "TEXT NOT NULL DEFAULT ''", 3, StoredAs::kCp437,
     23},
    {"read_prefix", &Record::readPrefix, "INTEGER", 3, StoredAs::kAsIs, 24},
    {"read_ident", &Record::readIdent, "INTEGER", 3, StoredAs::kAsIs, 25},
    {"late", &Record::late, "INTEGER NOT NULL DEFAULT 0", 3, StoredAs::kAsIs, 0},
};

constexpr size_t kRecordColumnCount = std::size(kRecordColumns);

// Every field of Record has its column: the fields counted as the initialisers Record takes.
namespace columns_check {
struct AnyField {
    template <class T>
    operator T() const;
};
template <class T, class... A>
constexpr size_t FieldCount() {
    if constexpr (requires { T{A{}..., AnyField{}}; })
        return FieldCount<T, A..., AnyField>();
    else
        return sizeof...(A);
}
}  // namespace columns_check
static_assert(columns_check::FieldCount<Record>() == kRecordColumnCount,
              "a field of Record without its row in kRecordColumns");

// The columns in the order of the spool's line.
constexpr size_t kLineColumnCount = [] {
    size_t n = 0;
    for (const RecordColumn& c : kRecordColumns) n += c.linePlace > 0 ? 1 : 0;
    return n;
}();
constexpr std::array<size_t, kLineColumnCount> kLineOrder = [] {
    std::array<size_t, kLineColumnCount> out{};
    out.fill(kRecordColumnCount);
    for (size_t i = 0; i < kRecordColumnCount; ++i)
        if (kRecordColumns[i].linePlace > 0)
            out[static_cast<size_t>(kRecordColumns[i].linePlace - 1)] = i;
    return out;
}();
static_assert(
    [] {
        for (size_t i : kLineOrder)
            if (i == kRecordColumnCount) return false;
        return true;
    }(),
    "the line places must be 1, 2, ... without a gap or a place taken twice");

// Calls f(column, value) for each column of `record` (a Record, or a const one), in table order,
// with the member the column names: a std::string, int64_t, std::optional<int> or bool.
template <class R, class F>
void ForEachColumn(R& record, F&& f) {
    for (const RecordColumn& column : kRecordColumns)
        std::visit([&](auto member) { f(column, record.*member); }, column.member);
}

}  // namespace vtr::reg
