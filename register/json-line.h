#pragma once
// A record as one line of JSON: the form the spool and register.rejected keep records in, and
// the form in which the records still unwritten at exit go to standard error. A pure codec: it
// reads and writes no file.
#include <optional>
#include <string>

#include "record/record.h"

namespace vtr::reg {

// One record as a JSON object on one line (no newline at the end): every field by its column
// name, the numbers as numbers, a missing prefix or ident as null. Strings are byte strings:
// '"', '\', the control characters and every byte from 0x7F up are written as escapes (bytes
// 0x80-0xFF as \u0080-\u00FF), so the line is plain ASCII and any byte string comes back as it
// went.
std::string ToJsonLine(const Record& record);
// The record of such a line; nothing for a line that is no JSON object of that form or has no
// valid UUID. Keys it does not know are passed over; a \u escape above 00FF is read as UTF-8.
std::optional<Record> FromJsonLine(const std::string& line);

}  // namespace vtr::reg
