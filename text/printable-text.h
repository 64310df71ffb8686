#pragma once
// Text from outside (a radio's serial, software version or status character, a field of the
// register, a name typed on the command line) as it is shown on a terminal, in a line of a
// script's output or on the screen: valid UTF-8 stays as it is, one column a character; control
// characters (C0, DEL, C1) and bytes that are no UTF-8 are shown as \xNN. A text so shown can
// neither move the cursor, nor end a line early, nor add a field to a tab-separated line, nor
// break the alignment of a table. Only what is shown is escaped: records and files keep the
// bytes as they came.
#include <cstddef>
#include <string>

namespace vtr::frame {

// `text` as it can be shown.
std::string Printable(const std::string& text);
// How many columns a text that Printable gave takes on a terminal.
size_t ColumnsOf(const std::string& printable);

}  // namespace vtr::frame
