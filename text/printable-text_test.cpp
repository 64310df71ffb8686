// Text shown with its control characters and broken UTF-8 escaped.
#include "text/printable-text.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vtr::frame {
namespace {

TEST(PrintableText, EscapesControlsAndBrokenUtf8) {
    const std::string csi = "\xC2\x9B";  // the C1 control CSI in UTF-8
    const std::tuple<std::string, std::string, size_t> cases[] = {
        {"NET-EAST", "NET-EAST", 8},
        {"Süd", "Süd", 3},                            // ü: one column
        {"€5", "€5", 2},                              // three bytes, one column
        {"\xF0\x9F\x93\xBB", "\xF0\x9F\x93\xBB", 1},  // four bytes
        {"\x1B[2J", "\\x1B[2J", 7},                   // ESC would clear the screen
        {"a\tb\r\n", "a\\x09b\\x0D\\x0A", 14},
        {std::string("x\0y", 3), "x\\x00y", 6},
        {"5\x03", "5\\x03", 5},  // a reply's ETX
        {"\x7F", "\\x7F", 4},
        {csi + "1m", "\\xC2\\x9B1m", 10},
        {"\x82", "\\x82", 4},                              // a lone continuation byte
        {"\xE2\x82", "\\xE2\\x82", 8},                     // cut short
        {"\xC0\xAF", "\\xC0\\xAF", 8},                     // too long a form of '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80", 12},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", 16},  // above U+10FFFF
    };
    for (const auto& [text, shown, columns] : cases) {
        EXPECT_EQ(Printable(text), shown);
        EXPECT_EQ(ColumnsOf(Printable(text)), columns) << shown;
        EXPECT_EQ(Printable(shown), shown);  // shown once, it stays as it is
    }
}

}  // namespace
}  // namespace vtr::frame
