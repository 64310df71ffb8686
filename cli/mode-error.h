#pragma once
// A usage, configuration or file error of a command-line mode, found before any radio or unit
// is touched: an option that does not go with another, a file that is not there or does not
// read, a record the mode cannot take. A mode throws it with the whole text; the mode runner
// tells it once ("portprog: TEXT" on standard error) and ends with status 2.
#include <string>

namespace vtr::cli {

struct ModeError {
    std::string text;
};

}  // namespace vtr::cli
