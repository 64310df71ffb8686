#pragma once
// The operator's standard input for a batch on the rig: one answer a line, each served after an
// action of its own has run (the next radio connected, the register changed meanwhile), so that
// a test makes things happen between the radios of one run.
#include <functional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace vtr::test {

// The operator's answers, each line served after its action ran (the next radio connected).
class Answers : public std::streambuf {
  public:
    struct Line {
        std::function<void()> before;
        std::string text;
    };
    explicit Answers(std::vector<Line> lines) : lines_(std::move(lines)) {}

  protected:
    int_type underflow() override {
        if (next_ >= lines_.size()) return traits_type::eof();
        Line& l = lines_[next_++];
        if (l.before) l.before();
        current_ = l.text + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

  private:
    std::vector<Line> lines_;
    size_t next_ = 0;
    std::string current_;
};

}  // namespace vtr::test
