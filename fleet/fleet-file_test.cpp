#include "fleet/fleet-file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::fleet {
namespace {

FleetRecord Sample() {
    FleetRecord f = FleetRecord::New();
    for (int n = 1; n <= kFleetValues; ++n) f.Value(n) = n * 37 % 8191;
    f.Value(76) = -1;  // DATA feature bytes FFFF
    f.Value(80) = 32767;
    f.Number(1) = "0123456789    ";
    f.Number(2) = "1             ";
    f.Number(3) = kUnusedNumber;
    f.Number(4) = "12345678901234";
    return f;
}

int ErrorOf(const std::string& text) {
    try {
        ParseFleetFile(text);
    } catch (const RunError& e) {
        return e.number();
    }
    return 0;
}

TEST(FleetFile, WrittenByteForByte) {
    const std::string text = FormatFleetFile(Sample());
    EXPECT_EQ(text.substr(0, 12), " 37 \r\n 74 \r\n");
    EXPECT_NE(text.find("\r\n-1 \r\n"), std::string::npos);
    EXPECT_EQ(
        text.substr(text.size() - 73),
        " 32767 \r\n0123456789    \r\n1             \r\n..............\r\n12345678901234\r\n");
    size_t lines = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == '\r' && text[i + 1] == '\n';
    EXPECT_EQ(lines, 84u);
}

TEST(FleetFile, RoundTripKeepsTrailingBlanks) {
    const FleetRecord f = Sample();
    EXPECT_EQ(ParseFleetFile(FormatFleetFile(f)), f);
    EXPECT_EQ(ParseFleetFile(FormatFleetFile(FleetRecord::New())), FleetRecord::New());
}

TEST(FleetFile, ReadsWhatOtherEditorsWrite) {
    // Numbers may share lines and be separated by commas; lines may end in LF alone; a number
    // text without its trailing blanks is held as 14 characters again.
    std::string text;
    for (int n = 1; n <= 80; ++n) text += std::to_string(n) + (n % 10 ? "," : "\n");
    text += "  555\n..............\n\n12,";
    FleetRecord f = ParseFleetFile(text);
    EXPECT_EQ(f.Value(1), 1);
    EXPECT_EQ(f.Value(80), 80);
    EXPECT_EQ(f.Number(1), "555           ");
    EXPECT_EQ(f.Number(2), kUnusedNumber);
    EXPECT_EQ(f.Number(3), std::string(14, ' '));  // an empty line is an empty text
    EXPECT_EQ(f.Number(4), "12            ");
}

TEST(FleetFile, NumberTextsWithSeparatorsKeepTheirPlaces) {
    // Quoted items of a damaged or hand-made file (or noise in the image [R]ead_numbers takes
    // them from) may hold a CR or a comma; written as they stood they split into items of their
    // own and every later text moved one place.
    std::string text = FormatFleetFile(Sample());
    text = text.substr(0, text.size() - 64) + "\"1\r2,3\"\r\n..............\r\n4\r\n5\r\n";
    const FleetRecord f = ParseFleetFile(text);
    EXPECT_EQ(f.Number(1), "1\r2,3         ");
    EXPECT_EQ(f.Number(4), "5             ");
    // Written on one line, the CR as a blank, in quotes for the comma.
    const FleetRecord back = ParseFleetFile(FormatFleetFile(f));
    EXPECT_EQ(back.Number(1), "1 2,3         ");
    EXPECT_EQ(back.Number(2), kUnusedNumber);
    EXPECT_EQ(back.Number(4), "5             ");
}

TEST(FleetFile, BadFilesAreRunErrors) {
    const std::string good = FormatFleetFile(Sample());
    EXPECT_EQ(ErrorOf(good), 0);
    EXPECT_EQ(ErrorOf(good.substr(0, good.size() - 16)),
              kInputPastEnd);  // the last number text missing
    EXPECT_EQ(ErrorOf(good.substr(0, 200)), kInputPastEnd);
    EXPECT_EQ(ErrorOf(""), kInputPastEnd);
    EXPECT_EQ(ErrorOf(" 1 \r\n X \r\n" + good), kTypeMismatch);
    EXPECT_EQ(ErrorOf(" 40000 \r\n" + good), kOverflow);
}

}  // namespace
}  // namespace vtr::fleet
