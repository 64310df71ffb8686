#pragma once
// Reads CSV back after RFC 4180, for the tests of what the programs write: fields separated by
// commas, records ended by CR LF, a quoted field taking commas, CR, LF and doubled quotes as
// text. Strict: a bare LF or CR outside quotes, a quote inside an unquoted field, text after a
// closing quote or a missing CR LF at the end makes it fail the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtr::test {

inline std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    auto fail = [&](const char* why) {
        ADD_FAILURE() << why << " at byte " << i << " of:\n" << text;
        return std::vector<std::vector<std::string>>{};
    };
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return fail("quoted field not closed");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') return fail("quote in an unquoted field");
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            row.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            i += 2;
        } else {
            return fail(i < text.size() ? "field not ended by a comma or CR LF"
                                        : "last record not ended by CR LF");
        }
    }
    return rows;
}

}  // namespace vtr::test
