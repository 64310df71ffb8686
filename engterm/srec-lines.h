#pragma once
// The lines of an S-record file as the terminal reads them: a line ends at CR, CR LF or LF; a
// Ctrl-Z ends the file; a last line without a line end still counts. A record is never longer
// than 514 characters, so of a longer line only the first kMaxLine characters are kept and the
// rest is passed over: memory stays bounded whatever the file holds.
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vtr::engterm {

constexpr size_t kMaxLine = 520;

class LineSplitter {
  public:
    explicit LineSplitter(platform::FileReader& reader) : reader_(reader) {}
    // The next line without its line end; none at the end of the file. The text stays valid
    // until the next call.
    std::optional<std::string_view> Next();
    // How many lines Next has given.
    int LineNumber() const { return lineNumber_; }

  private:
    bool Fill();
    platform::FileReader& reader_;
    char buffer_[4096];
    size_t pos_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
    bool skipLf_ = false;  // the previous line ended with CR: an LF right after it belongs to it
    std::string line_;
    int lineNumber_ = 0;
};

// A reader over text held in memory (tests, and files already read).
class TextReader : public platform::FileReader {
  public:
    explicit TextReader(std::string_view text) : text_(text) {}
    size_t Read(char* buffer, size_t size) override;

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace vtr::engterm
