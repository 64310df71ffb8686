#pragma once
// CSV text as the suite reads and writes it, after RFC 4180: fields separated by a comma (or a
// semicolon, as spreadsheets write in locales with a decimal comma), records ended by a line
// break, a field in double quotes holding separators, line breaks and doubled quotes as text.
// The writer writes CR LF and quotes only the fields that need it. The reader takes what the
// common spreadsheet programs write: a UTF-8 byte-order mark at the start, CR LF, LF or a lone CR
// at the end of a record, quoted or unquoted fields, blanks around a quoted field, no line break
// after the last record. Pure text work: the caller reads and writes the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtr::frame {

// One field, quoted when it holds the separator, a quote, CR or LF, or begins with the bytes of
// a byte-order mark (which a reader takes away at the start of a text); its quotes doubled.
std::string CsvField(const std::string& field, char separator = ',');
// The fields of one record with CR LF at its end.
std::string CsvLine(const std::vector<std::string>& fields, char separator = ',');

// One record of a CSV text and the line of the text it starts on (from 1).
struct CsvRow {
    int line = 0;
    std::vector<std::string> fields;
    bool operator==(const CsvRow&) const = default;
};

struct CsvText {
    char separator = ',';
    std::vector<CsvRow> rows;
};

// What made a text no CSV: the line it was found on and why ("the quoted field is not
// closed").
struct CsvFault {
    int line = 0;
    std::string why;
};

// The separator of a text: ';' when its first record (the heading row) holds more semicolons
// than commas outside quotes, else ','.
char CsvSeparatorOf(std::string_view text);

// The records of the text, with the separator CsvSeparatorOf finds. A line with nothing on it is
// a record of one empty field. Fields are taken as they stand (blanks kept), but the blanks
// around a quoted field, which are passed over. Nothing, and `fault` set, for a quoted field not
// closed, a quote inside an unquoted field, or text after a closing quote.
std::optional<CsvText> ReadCsvText(std::string_view text, CsvFault& fault);
// The same with the separator given (a text the suite wrote itself).
std::optional<CsvText> ReadCsvText(std::string_view text, char separator, CsvFault& fault);

}  // namespace vtr::frame
