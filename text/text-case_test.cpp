// Capitals and blanks of short texts.
#include "text/text-case.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vtr::frame {
namespace {

TEST(TextCase, UpperTakesTheAsciiLettersAlone) {
    // The codes around a-z stay, and so do 0xE4 (a letter of code page 437 and Latin-1) and a
    // key code beyond the bytes.
    const std::string typed = "azAZ`{@[5\x1B\xE4", upper = "AZAZ`{@[5\x1B\xE4";
    for (size_t i = 0; i < typed.size(); ++i)
        EXPECT_EQ(UpperLetter(static_cast<unsigned char>(typed[i])),
                  static_cast<unsigned char>(upper[i]))
            << typed[i];
    EXPECT_EQ(UpperLetter('a' + 256), 'a' + 256);
    EXPECT_EQ(Upper("com1 cust-1.fle"), "COM1 CUST-1.FLE");
    EXPECT_EQ(Upper("`az{\xE4"), "`AZ{\xE4");
    EXPECT_EQ(Upper(""), "");
}

TEST(TextCase, TrimmedDropsTheBlanksAtEitherEnd) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"  Ident - ", " ", "Ident -"},
        {"A  B", " ", "A  B"},  // blanks inside stay
        {"    ", " ", ""},
        {"", " ", ""},
        {"\tA\r", " ", "\tA\r"},  // the blank alone by default
        {" \t\rport = 1 \r", " \t\r", "port = 1"},
        {"\r\t ", " \t\r", ""},
    };
    for (const auto& [text, blanks, trimmed] : cases)
        EXPECT_EQ(Trimmed(text, blanks), trimmed) << '"' << text << '"';
    EXPECT_EQ(Trimmed("  x  "), "x");
}

}  // namespace
}  // namespace vtr::frame
