#include "text/csv-text.h"

#include <gtest/gtest.h>

namespace vtr::frame {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Fields(const CsvText& t) {
    Rows out;
    for (const CsvRow& r : t.rows) out.push_back(r.fields);
    return out;
}

TEST(CsvText, WritesOnlyWhatNeedsQuoting) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {" blanks kept ", " blanks kept "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\r", "\"line\r\""},
        {"one\ntwo", "\"one\ntwo\""},
        {"\r\n", "\"\r\n\""},
        {"semi;colon\ttab", "semi;colon\ttab"},
        {"\xC3\xBC\x01", "\xC3\xBC\x01"},  // any other byte as it is
        {"\xEF\xBB\xBFmark", "\"\xEF\xBB\xBFmark\""},
        {"mark \xEF\xBB\xBF", "mark \xEF\xBB\xBF"},
    };
    for (const auto& [field, written] : cases) EXPECT_EQ(CsvField(field), written);
    EXPECT_EQ(CsvLine({"ident", "", "12 34", "a,b", "say \"hi\"", "two\nlines", "cr\r"}),
              "ident,,12 34,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
    EXPECT_EQ(CsvLine({"a;b", "c,d"}, ';'), "\"a;b\";c,d\r\n");
    EXPECT_EQ(CsvLine({}), "\r\n");
}

TEST(CsvText, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Rows rows;
    };
    const Case cases[] = {
        {"plain, CR LF", "ident,prefix\r\n101,5\r\n", ',', {{"ident", "prefix"}, {"101", "5"}}},
        {"LF, no break at the end", "ident\n101\n102", ',', {{"ident"}, {"101"}, {"102"}}},
        {"lone CR", "ident\r101\r", ',', {{"ident"}, {"101"}}},
        {"byte-order mark",
         "\xEF\xBB\xBFident,aux\r\n7,8\r\n",
         ',',
         {{"ident", "aux"}, {"7", "8"}}},
        {"quoted",
         "\"ident\",\"prefix\"\r\n\"101\",\"5\"\r\n",
         ',',
         {{"ident", "prefix"}, {"101", "5"}}},
        {"quoted separators, quotes and line breaks",
         "a,\"x,y\",\"say \"\"hi\"\"\",\"1\r\n2\"\r\n",
         ',',
         {{"a", "x,y", "say \"hi\"", "1\r\n2"}}},
        {"semicolons",
         "ident;prefix\r\n101;5\r\n\"1;2\";\"3,5\"\r\n",
         ';',
         {{"ident", "prefix"}, {"101", "5"}, {"1;2", "3,5"}}},
        {"semicolon in a quoted heading is no separator",
         "\"a;b\",c\n1,2\n",
         ',',
         {{"a;b", "c"}, {"1", "2"}}},
        {"as many of both: commas", "a;b,c\n", ',', {{"a;b", "c"}}},
        {"more semicolons", "a;b,c;d\n1;2,5;3\n", ';', {{"a", "b,c", "d"}, {"1", "2,5", "3"}}},
        {"blanks kept, but around quotes", " 101 , \"5\" \n", ',', {{" 101 ", "5"}}},
        {"empty fields and lines", "a,,\n\n,b\n", ',', {{"a", "", ""}, {""}, {"", "b"}}},
        {"nothing", "", ',', {}},
        {"the mark alone", "\xEF\xBB\xBF", ',', {}},
    };
    CsvFault fault;
    const std::optional<CsvText> given = ReadCsvText("a;b\n", ',', fault);
    ASSERT_TRUE(given);
    EXPECT_EQ(Fields(*given), (Rows{{"a;b"}}));
    for (const Case& c : cases) {
        CsvFault fault;
        const std::optional<CsvText> t = ReadCsvText(c.text, fault);
        ASSERT_TRUE(t) << c.name << ": line " << fault.line << " " << fault.why;
        EXPECT_EQ(t->separator, c.separator) << c.name;
        EXPECT_EQ(Fields(*t), c.rows) << c.name;
    }
}

TEST(CsvText, RowsKnowTheLineTheyStartOn) {
    CsvFault fault;
    const std::optional<CsvText> t =
        ReadCsvText("a\r\n\"two\r\nlines\",x\r\nb\nc\r\"d\re\"\nf", fault);
    ASSERT_TRUE(t);
    std::vector<int> lines;
    for (const CsvRow& r : t->rows) lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 5, 6, 8}));
}

TEST(CsvText, RefusesWhatIsNoCsvNamingTheLine) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"a\nb,\"open\n\n", 2, "the quoted field is not closed"},
        {"a\n1\"2\n", 2, "a quote inside a field that does not begin with one"},
        {"a\n\"x\ny\"z\n", 3, "text after the closing quote of a field"},
        {"\"a\" b", 1, "text after the closing quote of a field"},
    };
    for (const auto& [text, line, why] : cases) {
        CsvFault fault;
        EXPECT_FALSE(ReadCsvText(text, fault)) << text;
        EXPECT_EQ(fault.line, line) << text;
        EXPECT_EQ(fault.why, why) << text;
    }
}

TEST(CsvText, WhatIsWrittenReadsBack) {
    const Rows rows = {{"\xEF\xBB\xBFuuid", "a,b", ""},
                       {"\"", "x\r\ny", " lead"},
                       {"semi;colon", std::string("nul\0byte", 8), "\xEF\xBB\xBFmark"}};
    for (char separator : {',', ';'}) {
        std::string text;
        for (const auto& r : rows) text += CsvLine(r, separator);
        CsvFault fault;
        const std::optional<CsvText> t = ReadCsvText(text, fault);
        ASSERT_TRUE(t) << separator << " line " << fault.line << ": " << fault.why;
        EXPECT_EQ(t->separator, separator);
        EXPECT_EQ(Fields(*t), rows);
    }
}

}  // namespace
}  // namespace vtr::frame
