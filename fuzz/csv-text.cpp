// The CSV reader of the ident files and the register export (text/csv-text.h): any bytes are
// read or refused with the line named, never more; what is read, written again with the
// separator found, reads back field for field.
#include "text/csv-text.h"

#include <algorithm>

#include "fuzz/support/fuzz-run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vtr;
    const std::string text = fuzz::Bytes(data, size);
    frame::CsvFault fault;
    const std::optional<frame::CsvText> read = frame::ReadCsvText(text, fault);
    if (!read) {
        const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                               std::count(text.begin(), text.end(), '\r'));
        fuzz::Require(fault.line >= 1 && fault.line <= lines && !fault.why.empty(),
                      "a refused CSV text names a line of it and why");
        return 0;
    }
    int line = 0;
    std::string written;
    for (const frame::CsvRow& row : read->rows) {
        fuzz::Require(row.line > line && !row.fields.empty(), "rows start on rising lines");
        line = row.line;
        written += frame::CsvLine(row.fields, read->separator);
    }
    frame::CsvFault again;
    const std::optional<frame::CsvText> back = frame::ReadCsvText(written, read->separator, again);
    fuzz::Require(back.has_value(), "a written CSV text reads");
    fuzz::Require(back->rows.size() == read->rows.size(), "a written CSV text keeps its rows");
    for (size_t i = 0; i < read->rows.size(); ++i)
        fuzz::Require(back->rows[i].fields == read->rows[i].fields,
                      "a written CSV text reads back field for field");
    return 0;
}
