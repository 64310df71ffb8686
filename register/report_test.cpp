// The register as text: the aligned table, the CSV quoting, the prefix/ident argument.
#include "register/report.h"

#include <gtest/gtest.h>

#include "tests/scenario/csv-reader.h"

namespace vtr::reg {
namespace {

// The two times at the end of February 2000 lie one millisecond apart, so they pin the exact step
// from the 29th to 1 March. The case -1 needs a division that rounds down: rounding toward zero
// would leave it on day 0 with a negative time of day, where the wanted text is the last
// millisecond of 1969.
TEST(RegisterReport, UtcTimeTextCountsTheCalendar) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01 00:00:00.000"},
        {1'797'935'400'123, "2026-12-22 10:30:00.123"},
        {951'868'799'999, "2000-02-29 23:59:59.999"},  // a leap day of a century's year
        {951'868'800'000, "2000-03-01 00:00:00.000"},
        {4'107'542'400'000, "2100-03-01 00:00:00.000"},  // 2100 is no leap year
        {-1, "1969-12-31 23:59:59.999"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(UtcTimeText(ms), text) << ms;
}

// The widths of three and four digits are minimums. Zeros fill a shorter number, and a longer one
// stays whole.
TEST(RegisterReport, IdentTextPadsAndNeverCuts) {
    EXPECT_EQ(IdentText(12, 345), "012/0345");
    EXPECT_EQ(IdentText(127, 8100), "127/8100");
    // 12345 is above kIdentMax and one digit too long for its place, yet it is shown in full: a
    // cut to 1234 or 2345 would name another ident. Prefix 0 is a value like any other and gives
    // 000, not the "?" of a missing part.
    EXPECT_EQ(IdentText(0, 12345), "000/12345");
    EXPECT_EQ(IdentText(std::nullopt, 5), "?/0005");
    EXPECT_EQ(IdentText(7, std::nullopt), "007/?");
    EXPECT_EQ(IdentText(std::nullopt, std::nullopt), "-");
}

// Builds a record from the fields the table shows; the rest keep the defaults of Record, and a
// test that needs them sets them afterwards.
Record Exchange(int64_t ms, std::string bench, std::string program, std::string port,
                std::string operation, std::string serial, std::optional<int> prefix,
                std::optional<int> ident, std::string network, std::string result) {
    Record r;
    // Only the last digit varies, taken from the time: 1'797'935'400'123 ends the UUID in 3, and 0
    // ends it in 0. Times with the same last digit share a UUID, and a negative time that is no
    // multiple of ten would add a minus sign, since % keeps the sign.
    r.uuid = "00000000-0000-4000-8000-00000000000" + std::to_string(ms % 10);
    r.timeMs = ms;
    r.bench = std::move(bench);
    r.program = std::move(program);
    r.port = std::move(port);
    r.operation = std::move(operation);
    r.serial = std::move(serial);
    r.prefix = prefix;
    r.ident = ident;
    r.networkName = std::move(network);
    r.result = std::move(result);
    return r;
}

// Widths count terminal columns of the escaped text, not bytes. "Süd" is four bytes in UTF-8 but
// three columns, so four blanks fill it to the seven of "bench-1" before the two that part the
// columns. The bell character becomes the four columns of \x07, which makes that network name ten
// wide, and the rule and "NET-EAST" follow it. Where the heading is longer than the values, as
// with prefix/ident, the heading sets the width.
TEST(RegisterReport, TableAlignsEachColumnToItsLongestValue) {
    const std::vector<Record> records = {
        Exchange(1'797'935'400'123, "bench-1", "portprog", "COM1", "program", "123456", 12, 345,
                 "NET-EAST", "verify-differs"),
        Exchange(0, "Süd", "mobprog", "COM2", "read", "", std::nullopt, std::nullopt, "AB\aCDEF",
                 "no-reply"),
    };
    // clang-format off
    EXPECT_EQ(RecordTable(records),
        "time (UTC)               bench    program   port  operation  serial  prefix/ident  network     result\n"
        "-----------------------  -------  --------  ----  ---------  ------  ------------  ----------  --------------\n"
        "2026-12-22 10:30:00.123  bench-1  portprog  COM1  program    123456  012/0345      NET-EAST    verify-differs\n"
        "1970-01-01 00:00:00.000  Süd      mobprog   COM2  read       -       -             AB\\x07CDEF  no-reply\n");
    // clang-format on
    // The headings alone still line up with their rule.
    EXPECT_EQ(
        RecordTable({}),
        "time (UTC)  bench  program  port  operation  serial  prefix/ident  network  result\n"
        "----------  -----  -------  ----  ---------  ------  ------------  -------  ------\n");
}

TEST(RegisterReport, CsvHoldsEveryFieldAndReadsBack) {
    // The commas, quotes and line break in these fields force quoting, so a reader that gets them
    // back unchanged proves the writer's escapes. Prefix 0 must come out as "0", distinct from the
    // empty field of a missing one.
    Record r = Exchange(1'797'935'400'123, "bench, \"north\"", "portprog", "COM1", "program",
                        "12 456", 0, 8100, "NET\r\nX", "ok");
    r.version = "0.0G";
    r.device = "/dev/ttyUSB0";
    r.radioVersion = "V2,1";
    r.fleetFile = "FLEET.FLT";
    r.fleetSha256 = std::string(64, 'a');
    r.networkFile = "NET.NET";
    r.networkSha256 = std::string(64, 'b');
    r.payloads = "B0001\nD0002\n";
    r.backup = "A-image";
    r.verify = "A-image after";
    r.shown = "Programmed \"ok\"";
    r.bSent = true;
    r.readNetworkName = "NET 2";
    r.readPrefix = 0;
    r.readIdent = 8099;
    r.late = true;
    // The counterpart of the full record: it shows what each column holds when nothing was set.
    Record blank;  // no prefix, no ident, every text empty
    blank.uuid = "00000000-0000-4000-8000-000000000009";
    blank.timeMs = -5;
    // Reading the text back, rather than comparing it as written, checks the meaning of the fields
    // and leaves the choice of quoting to the writer.
    auto rows = test::ReadCsv(RecordsCsv({r, blank}));
    // An ASSERT, since the lines below index rows 0 to 2 and would read past the end if one were
    // missing.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], CsvColumns());
    // The names are spelled out as well because the check before it compares two results of the
    // same code: a renamed or moved column would pass there and fails here.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"uuid",
                                                 "time_ms",
                                                 "time_utc",
                                                 "bench",
                                                 "program",
                                                 "version",
                                                 "port",
                                                 "device",
                                                 "operation",
                                                 "serial",
                                                 "radio_version",
                                                 "prefix",
                                                 "ident",
                                                 "network_name",
                                                 "fleet_file",
                                                 "fleet_sha256",
                                                 "network_file",
                                                 "network_sha256",
                                                 "payloads",
                                                 "backup",
                                                 "verify",
                                                 "result",
                                                 "shown",
                                                 "b_sent",
                                                 "read_network_name",
                                                 "read_prefix",
                                                 "read_ident",
                                                 "late"}));
    // The values stand in the order of the headings above, so a column added to one list needs its
    // value at the same place in the other. None of the texts begins with a formula character, so
    // none gains a leading '.
    EXPECT_EQ(rows[1], (std::vector<std::string>{r.uuid,
                                                 "1797935400123",
                                                 "2026-12-22 10:30:00.123",
                                                 "bench, \"north\"",
                                                 "portprog",
                                                 "0.0G",
                                                 "COM1",
                                                 "/dev/ttyUSB0",
                                                 "program",
                                                 "12 456",
                                                 "V2,1",
                                                 "0",
                                                 "8100",
                                                 "NET\r\nX",
                                                 "FLEET.FLT",
                                                 std::string(64, 'a'),
                                                 "NET.NET",
                                                 std::string(64, 'b'),
                                                 "B0001\nD0002\n",
                                                 "A-image",
                                                 "A-image after",
                                                 "ok",
                                                 "Programmed \"ok\"",
                                                 "1",
                                                 "NET 2",
                                                 "0",
                                                 "8099",
                                                 "1"}));
    // Sized by the columns, with the exceptions set by position. A column inserted before b_sent
    // or late shifts the indexes 23 and 27.
    std::vector<std::string> empty(CsvColumns().size());
    empty[0] = blank.uuid;
    empty[1] = "-5";
    empty[2] = "1969-12-31 23:59:59.995";
    empty[23] = "0";  // b_sent
    empty[27] = "0";  // late
    EXPECT_EQ(rows[2], empty);
}

// Only the first character decides: "a=b" stays as it is, and a text that already begins with '
// gets no second one. The empty field has no first character to look at and stays empty.
TEST(RegisterReport, CsvTextThatASpreadsheetWouldRunIsWrittenAsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"a=b", "a=b"},
        {"'quoted", "'quoted"},
        {"", ""},
    };
    for (const auto& [field, written] : cases) EXPECT_EQ(SpreadsheetText(field), written);
    Record r = Exchange(-1000, "=bench", "portprog", "COM1", "read", "@123", 1, 2, "-NET", "ok");
    // The mark is added in CsvFields itself, before any quoting of the line. Positions 3, 9 and 13
    // are bench, serial and network_name.
    const std::vector<std::string> fields = CsvFields(r);
    EXPECT_EQ(fields[1], "-1000");  // time_ms: a number, as it is
    EXPECT_EQ(fields[3], "'=bench");
    EXPECT_EQ(fields[9], "'@123");
    EXPECT_EQ(fields[13], "'-NET");
}

// The slash alone chooses the kind, so "12-AB" is a serial, while "12/abc" is refused and does not
// fall back to one. The limits are tried on both sides: 127/8191 passes, 128/1 and 12/8192 do not.
// Digits are counted too, so "0012/1" fails although its value is in range. Signs and blanks,
// which common number parsers accept, are refused around the slash.
TEST(RegisterReport, FindKeyTellsSerialFromPrefixIdent) {
    using K = FindKey::Kind;
    const std::pair<std::string, std::optional<FindKey>> cases[] = {
        {"123456", FindKey{K::kSerial, "123456", 0, 0}},
        {" 1234 ", FindKey{K::kSerial, " 1234 ", 0, 0}},  // as the register keeps it
        {"12-AB", FindKey{K::kSerial, "12-AB", 0, 0}},
        {"12/345", FindKey{K::kIdent, "", 12, 345}},
        {"012/0345", FindKey{K::kIdent, "", 12, 345}},
        {"0/0", FindKey{K::kIdent, "", 0, 0}},
        {"127/8191", FindKey{K::kIdent, "", 127, 8191}},
        {"128/1", std::nullopt},
        {"12/8192", std::nullopt},
        {"0012/1", std::nullopt},
        {"12/00001", std::nullopt},
        {"12/", std::nullopt},
        {"/12", std::nullopt},
        {"/", std::nullopt},
        {"1/2/3", std::nullopt},
        {"12/abc", std::nullopt},
        {"+1/2", std::nullopt},
        {"-5/3", std::nullopt},
        {" 12/34", std::nullopt},
        {"12/34 ", std::nullopt},
        {"", std::nullopt},
        {"12\t34", std::nullopt},
        {"12\x7F", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        // A fresh text for each case, so that a reason left by an earlier refusal cannot count
        // against a later success.
        std::string why;
        auto got = ParseFindKey(text, why);
        // FindKey compares all its members, so the part that does not belong to the kind must keep
        // its default: an empty serial for an ident, zeros for a serial.
        EXPECT_EQ(got, want) << "'" << text << "'";
        // The reason and the result must agree: a refusal without a reason fails here, and so does
        // a reason given beside a valid key.
        EXPECT_EQ(why.empty(), want.has_value()) << "'" << text << "': " << why;
    }
    std::string why;
    // 9999 has the four digits allowed but exceeds 8191, so the range check refuses it. The
    // expected message holds the limits as plain text and must be changed together with kPrefixMax
    // or kIdentMax.
    ParseFindKey("12/9999", why);
    EXPECT_EQ(why,
              "'12/9999' is no prefix/ident: PPP/IIII with prefix 0-127 and ident 0-8191 is "
              "needed");
}

}  // namespace
}  // namespace vtr::reg
