#pragma once
// Reading an S-record file into the download image. Lines are read until an S9 record or the
// end of the file: S0 lines are passed over; an S1 line carries a count n, a 16-bit address, n-3
// data bytes and a checksum (255 minus the sum of the n pairs of count, address and data,
// modulo 256). An S5 (or S6) record, as tools write after the data, holds the number of S1
// records before it in its 16-bit (24-bit) address field; a number that does not match is a
// load failure, a matching one lets the reading go on, so a file may end after it without S9.
// The records of wider addresses (S2, S3, S7, S8) cannot go into the 16-bit image: one of them
// is a load failure of its own, named by its type. Any other line, or a checksum that does not
// match, ends the reading as a load failure; what was stored before it stays. A data byte whose
// address would lie beyond 0xFFFF is not stored and is reported (error 6); the reading goes on
// with the next byte.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engterm/srec-image.h"

namespace vtr::engterm {

class LineSplitter;

// A pair of characters at 1-based position `pos` read as a hexadecimal number that ends at its
// first character that is not a hex digit: "3G" is 3, "G3" and a missing pair are 0.
int HexPair(std::string_view line, size_t pos);

struct Record {
    enum Type { kHeader, kEnd, kData, kCount, kWide, kBadRecord, kBadChecksum } type = kBadRecord;
    char recordType = 0;  // the character after "S" ('1', '5', '2' ...)
    int address = 0;      // of an S1 record; of an S5 or S6 record, the number of S1 records
    int count = 0;        // data bytes
    std::array<uint8_t, 255> data{};
};
Record ParseRecord(std::string_view line);

// What the reading tells its caller as it goes.
class LoadObserver {
  public:
    virtual ~LoadObserver() = default;
    // Before each line is examined (the spinner).
    virtual void OnLine() {}
    // A data byte for an address beyond 0xFFFF, not stored.
    virtual void OnOverflow(uint32_t /*address*/) {}
};

struct LoadResult {
    enum Outcome { kLoaded, kBadRecord, kBadChecksum, kBadCount, kWideRecord } outcome = kLoaded;
    int line = 0;         // the line that ended the reading, for a failure
    char recordType = 0;  // its record type, for a wrong count and a wide record
    bool ok() const { return outcome == kLoaded; }
};

LoadResult LoadSRecords(LineSplitter& lines, DownloadImage& image, LoadObserver& observer);

// The character the spinner shows for its line counter (0-15), none when it shows nothing.
std::optional<char> SpinnerChar(int counter);

}  // namespace vtr::engterm
