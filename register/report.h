#pragma once
// The register as text for the command line: an aligned table of records for the terminal, CSV
// for a spreadsheet, and the argument that names one radio (its serial) or one ident
// (prefix/ident). Pure text work: the caller opens the store and writes the output.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "register/record.h"

namespace vtr::reg {

// UTC milliseconds since 1970 as "YYYY-MM-DD HH:MM:SS.mmm" (times before 1970 too).
std::string UtcTimeText(int64_t ms);

// Prefix and ident as "PPP/IIII" ("012/0345"); a missing part is "?", both missing "-".
std::string IdentText(const std::optional<int>& prefix, const std::optional<int>& ident);

// A field as it can be shown on a terminal, and how many columns it takes there. Valid UTF-8
// stays as it is, one column a character; control characters (C0, DEL, C1) and bytes that are
// no UTF-8 are shown as \xNN, so that a field from a radio can neither move the cursor nor
// break the alignment.
std::string Printable(const std::string& text);
size_t ColumnsOf(const std::string& printable);

// The records as a table: a heading row, a rule, one row a record in the order given. Each
// column is as wide as its longest value (or heading), columns two blanks apart, no blanks at
// the end of a line; an empty field is shown as "-". Columns: time (UTC), bench, program, port,
// operation, serial, prefix/ident, network, result.
std::string RecordTable(const std::vector<Record>& records);

// CSV after RFC 4180: fields separated by commas, lines ended by CR LF; a field holding a
// comma, a quote, CR or LF is quoted, its quotes doubled. Every other byte goes as it is.
std::string CsvField(const std::string& field);
std::string CsvLine(const std::vector<std::string>& fields);
// The column names: those of the register's records in their order, and time_utc after
// time_ms. time_ms is the number the register keeps (UTC milliseconds since 1970), exact for a
// program that reads the file; time_utc is the same time as UtcTimeText, the ISO date and time
// with a blank for the T, which spreadsheets take as a date and time. A missing prefix or
// ident is an empty field.
const std::vector<std::string>& CsvColumns();
std::vector<std::string> CsvFields(const Record& record);
// The heading line and one line a record, in the order given.
std::string RecordsCsv(const std::vector<Record>& records);

// What --register-find looks for: a radio by its serial, or an ident by prefix/ident.
struct FindKey {
    enum class Kind { kSerial, kIdent };
    Kind kind = Kind::kSerial;
    std::string serial;
    int prefix = 0;
    int ident = 0;
    bool operator==(const FindKey&) const = default;
};

constexpr int kPrefixMax = 127;  // 7 bits
constexpr int kIdentMax = 8191;  // 13 bits: the values an ident read from a radio can hold

// An argument with a slash is prefix/ident: 1-3 digits 0-kPrefixMax, a slash, 1-4 digits
// 0-kIdentMax, nothing else. Any other argument is a serial as the register keeps it (exactly,
// blanks included), not empty and without control characters. Nothing, and `why` set, for an
// argument that is neither.
std::optional<FindKey> ParseFindKey(const std::string& text, std::string& why);

}  // namespace vtr::reg
