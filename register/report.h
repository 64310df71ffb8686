#pragma once
// The register as text for the command line: an aligned table of records for the terminal, CSV
// for a spreadsheet, and the argument that names one radio (its serial) or one ident
// (prefix/ident). Pure text work: the caller opens the store and writes the output.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/record.h"
#include "text/printable-text.h"

namespace vtr::reg {

// UTC milliseconds since 1970 as "YYYY-MM-DD HH:MM:SS.mmm" (times before 1970 too).
std::string UtcTimeText(int64_t ms);

// Prefix and ident as "PPP/IIII" ("012/0345"); a missing part is "?", both missing "-".
std::string IdentText(const std::optional<int>& prefix, const std::optional<int>& ident);

// A field as it can be shown on a terminal, and how many columns it takes there: the one
// escape of control characters and broken UTF-8 that every shown text from outside goes
// through (text/printable-text.h), so that a field from a radio can neither move the cursor
// nor break the alignment.
using frame::ColumnsOf;
using frame::Printable;

// The records as a table: a heading row, a rule, one row a record in the order given. Each
// column is as wide as its longest value (or heading), columns two blanks apart, no blanks at
// the end of a line; an empty field is shown as "-". Columns: time (UTC), bench, program, port,
// operation, serial, prefix/ident, network, result.
std::string RecordTable(const std::vector<Record>& records);
// The same with the records that are not yet in the register: `waitsIn` gives, for each record
// in its place, the file it waits in (empty for one in the register). When any waits, a last
// column "waits in" names the file ("-" for the others), and a line below the table says
// what it means.
std::string RecordTable(const std::vector<Record>& records,
                        const std::vector<std::string>& waitsIn);

// The register as CSV for a spreadsheet, written through frame::CsvLine (RFC 4180: commas, CR
// LF, a field quoted when it needs it). The column names: those of the register's records in
// their order, and time_utc after time_ms; then b_sent, read_network_name, read_prefix,
// read_ident and late. time_ms is the number the register keeps (UTC milliseconds since 1970),
// exact for a program that reads the file; time_utc is the same time as UtcTimeText, the ISO
// date and time with a blank for the T, which spreadsheets take as a date and time. A missing
// prefix or ident is an empty field; b_sent and late are 1 or 0.
const std::vector<std::string>& CsvColumns();
// A text field that begins with '=', '+', '-', '@', TAB or CR would be taken by a spreadsheet as
// a formula (a serial or a name from a radio could run one): it is written with a ' before it,
// which spreadsheets show as text. The numbers go as they are.
std::string SpreadsheetText(const std::string& field);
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
