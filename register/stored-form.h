#pragma once
// A record as the stores keep it. A server keeps text as UTF-8 and refuses anything else, while
// the programs' texts are code page 437 bytes (what the screen shows, names typed there) and
// what came from the radio may be any bytes. So both stores keep:
//   - payloads, backup and verify as hex of their bytes (two lower-case digits a byte), byte-exact;
//   - the texts that come from the screen or the radio (serial, radio version, network names,
//     file names, the text shown) as the UTF-8 of their code page 437 characters, with the
//     control codes as they are and byte 0 as U+2400; ASCII is unchanged either way.
// The rest (UUID, bench and device from site.cfg, program, operation, result) are UTF-8 or
// ASCII already and are kept as they are.
#include <string>

#include "record/record.h"

namespace vtr::reg {

std::string HexOfBytes(const std::string& bytes);
// The bytes of hex text; what is no hex pair is kept as it is (a value written before hex).
std::string BytesOfHex(const std::string& hex);
// Code page 437 bytes as UTF-8, and back (a character with no code becomes '?').
std::string StoredText(const std::string& cp437);
std::string ShownText(const std::string& utf8);

Record ToStored(Record r);
Record FromStored(Record r);

}  // namespace vtr::reg
