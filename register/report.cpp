#include "register/report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>

#include "register/record-columns.h"
#include "text/csv-text.h"

namespace vtr::reg {

namespace {

// The civil date of a day number (days since 1970-01-01), after the proleptic Gregorian
// calendar, by eras of 400 years (146097 days).
void DateOfDay(int64_t days, int64_t& year, int& month, int& day) {
    // Years are counted from March, so a leap day is the last day of its year and moves no month
    // start. Day 0 becomes 719468: era 4, day 135080 of the era, year 369, day 306 of that year,
    // month 10 counted from March, which is 1 January 1970.
    days += 719468;  // from 0000-03-01
    // Division truncates toward zero, so a negative day is first moved down: -1 gives -146097 /
    // 146097 = -1, and dayOfEra stays within 0-146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // The leap days are taken out before dividing by 365. The last term keeps day 146096, the
    // 400-year leap day, in year 399 instead of 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;  // 0 = March
    // (153 * shifted + 2) / 5 is the number of days before the month: 0 for March, 31 for April,
    // 61 for May.
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the March-based year that began in the calendar year before,
    // hence the added 1.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Rounds toward minus infinity, where / rounds toward zero: FloorDiv(-1, 1000) is -1. The
// remainder the caller computes from it is then 0 or more for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// The dash keeps an empty field visible in its column; a field that is itself "-" looks the same.
std::string Cell(const std::string& field) {
    return field.empty() ? "-" : Printable(field);
}

}  // namespace

std::string UtcTimeText(int64_t ms) {
    // Floored, so that times before 1970 get positive parts: -5 ms is second -1 and 995 ms, day -1
    // and second 86399 of it, that is 23:59:59.995.
    const int64_t seconds = FloorDiv(ms, 1000);
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t inDay = seconds - days * 86400;
    int64_t year = 0;
    int month = 0, day = 0;
    DateOfDay(days, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d.%03d",
                  static_cast<long long>(year), month, day, static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60),
                  static_cast<int>(ms - seconds * 1000));
    return text;
}

std::string IdentText(const std::optional<int>& prefix, const std::optional<int>& ident) {
    if (!prefix && !ident) return "-";
    char p[16] = "?", i[16] = "?";
    // The widths are minimums, so a larger number is printed whole; the 16 characters hold any
    // 32-bit int.
    if (prefix) std::snprintf(p, sizeof p, "%03d", *prefix);
    if (ident) std::snprintf(i, sizeof i, "%04d", *ident);
    return std::string(p) + "/" + i;
}

std::string RecordTable(const std::vector<Record>& records) {
    return RecordTable(records, {});
}

std::string RecordTable(const std::vector<Record>& records,
                        const std::vector<std::string>& waitsIn) {
    const bool waiting = std::any_of(waitsIn.begin(), waitsIn.end(),
                                     [](const std::string& file) { return !file.empty(); });
    const size_t kColumns = waiting ? 10 : 9;
    using Row = std::vector<std::string>;
    std::vector<Row> rows;
    rows.push_back({"time (UTC)", "bench", "program", "port", "operation", "serial", "prefix/ident",
                    "network", "result", "waits in"});
    rows.push_back(Row(kColumns));  // the rule, drawn below
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        rows.push_back({UtcTimeText(r.timeMs), Cell(r.bench), Cell(r.program), Cell(r.port),
                        Cell(r.operation), Cell(r.serial), IdentText(r.prefix, r.ident),
                        Cell(r.networkName), Cell(r.result),
                        Cell(i < waitsIn.size() ? waitsIn[i] : "")});
    }
    std::vector<size_t> width(kColumns);
    for (const Row& row : rows)
        for (size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], ColumnsOf(row[c]));
    for (size_t c = 0; c < kColumns; ++c) rows[1][c] = std::string(width[c], '-');
    std::string out;
    for (const Row& row : rows) {
        std::string line;
        for (size_t c = 0; c < kColumns; ++c) {
            if (c > 0) line += "  ";
            line += row[c];
            if (c + 1 < kColumns) line.append(width[c] - ColumnsOf(row[c]), ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    if (waiting)
        out +=
            "(a record with a file under \"waits in\" is not yet in the register: it waits in "
            "that file to be written there)\n";
    return out;
}

// The CSV gives the time twice: time_ms as the register keeps it, then time_utc.
constexpr const char* kUtcColumn = "time_utc";

const std::vector<std::string>& CsvColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> out;
        for (const RecordColumn& column : kRecordColumns) {
            out.emplace_back(column.name);
            if (std::holds_alternative<int64_t Record::*>(column.member))
                out.emplace_back(kUtcColumn);
        }
        return out;
    }();
    return columns;
}

std::string SpreadsheetText(const std::string& field) {
    if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos)
        return "'" + field;
    return field;
}

std::vector<std::string> CsvFields(const Record& r) {
    std::vector<std::string> out;
    ForEachColumn(r, [&](const RecordColumn&, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
            out.push_back(SpreadsheetText(value));
        } else if constexpr (std::is_same_v<T, int64_t>) {
            out.push_back(std::to_string(value));
            out.push_back(UtcTimeText(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            out.emplace_back(value ? "1" : "0");
        } else {
            out.push_back(value ? std::to_string(*value) : "");
        }
    });
    return out;
}

std::string RecordsCsv(const std::vector<Record>& records) {
    std::string out = frame::CsvLine(CsvColumns());
    for (const Record& r : records) out += frame::CsvLine(CsvFields(r));
    return out;
}

// The first slash decides the kind, so a serial holding a slash cannot be asked for. `why` is left
// untouched on success.
std::optional<FindKey> ParseFindKey(const std::string& text, std::string& why) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) {
        if (text.empty()) {
            why = "a serial number or PPP/IIII is needed";
            return std::nullopt;
        }
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            why = "a serial number holds no control characters";
            return std::nullopt;
        }
        return FindKey{FindKey::Kind::kSerial, text, 0, 0};
    }
    // Digits only, at most `digits` of them, at most `max`.
    auto number = [](const std::string& part, size_t digits, int max) -> std::optional<int> {
        // The length is checked before std::stoi, which therefore sees at most four digits and
        // cannot throw.
        if (part.empty() || part.size() > digits ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int value = std::stoi(part);
        if (value > max) return std::nullopt;
        return value;
    };
    auto prefix = number(text.substr(0, slash), 3, kPrefixMax);
    // A second slash lands in this part and fails the digit test: "1/2/3" leaves "2/3".
    auto ident = number(text.substr(slash + 1), 4, kIdentMax);
    if (!prefix || !ident) {
        // The argument goes through Printable because it may hold control characters and the
        // message is meant to be shown.
        why = "'" + Printable(text) + "' is no prefix/ident: PPP/IIII with prefix 0-" +
              std::to_string(kPrefixMax) + " and ident 0-" + std::to_string(kIdentMax) +
              " is needed";
        return std::nullopt;
    }
    return FindKey{FindKey::Kind::kIdent, "", *prefix, *ident};
}

}  // namespace vtr::reg
