#pragma once
// The text item reader of the data files (INPUT# of a string): blanks and line feeds before an
// item are skipped; it ends at a comma or at the end of the line (CR, or a line feed standing
// alone); a leading double quote makes it run to the next double quote, commas included; line
// feeds and tabs inside it are dropped; blanks at its end stay.
#include <string>
#include <string_view>
#include <vector>

namespace vtr::frame {

class ItemReader {
  public:
    explicit ItemReader(std::string_view s) : s_(s) {}

    bool AtEnd() const { return pos_ >= s_.size(); }
    // The next item; past the end an empty one.
    std::string Next();
    // How many characters have been read.
    size_t Position() const { return pos_; }

  private:
    void Take(std::string& item);
    bool AtLineEnd() const;
    void SkipLineEnd();
    std::string_view s_;
    size_t pos_ = 0;
};

// One item from each line of a list file (the rest of the line dropped), so that a comma or a
// double quote inside one line can neither move nor swallow the lines after it. A line ends at
// CR, CR LF or a line feed standing alone.
std::vector<std::string> LineItems(std::string_view text);

// A text written as one line of a data file: CR and LF, which would end the line inside it,
// become blanks, and so do the tab and the end-of-file mark, which the reader drops or stops at.
std::string LineText(std::string_view text);
// The same, for a file whose items are not taken one from each line (a fleet file's number
// texts): in double quotes when it holds a comma or begins (after blanks) with a double quote,
// a double quote inside it then written as an apostrophe.
std::string QuotedLineText(std::string_view text);

}  // namespace vtr::frame
