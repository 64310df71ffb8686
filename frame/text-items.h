#pragma once
// The text item reader of the data files (INPUT# of a string): blanks and line feeds before an
// item are skipped; it ends at a comma or at the end of the line (CR, or a line feed standing
// alone); a leading double quote makes it run to the next double quote, commas included; line
// feeds and tabs inside it are dropped; blanks at its end stay.
#include <string>
#include <string_view>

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

}  // namespace vtr::frame
