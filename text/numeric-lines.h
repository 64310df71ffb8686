#pragma once
// The numeric line form of the data files: one number per line, written as a sign position
// (blank or "-"), the digits, one trailing blank and CR LF (" 30 \r\n", "-5 \r\n"); read back as
// numbers separated by blanks, commas or line ends.
#include <string>
#include <string_view>

namespace vtr::frame {

// " 30 \r\n" for 30, "-5 \r\n" for -5.
std::string NumberLine(long value);

class NumberReader {
  public:
    explicit NumberReader(std::string_view text) : text_(text) {}
    // The next item as a number: error 62 past the end of the text, 13 when it is not a number.
    double Next();
    // The next item as a whole number in [lo, hi]: also error 6 (overflow) outside the range,
    // 13 when it has a fraction.
    long NextInt(long lo = -32768, long hi = 32767);
    // The next item as a text (see ItemReader): leading blanks skipped, up to a comma or the line
    // end, trailing blanks kept. Error 62 past the end of the text.
    std::string NextText();
    bool AtEnd();

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace vtr::frame
