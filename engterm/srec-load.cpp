#include "engterm/srec-load.h"

#include "engterm/round.h"
#include "engterm/srec-lines.h"
#include "text/hex-digits.h"

namespace vtr::engterm {

int HexPair(std::string_view line, size_t pos) {
    if (pos < 1 || pos > line.size()) return 0;
    return static_cast<int>(
        frame::ReadHex(line.substr(pos - 1, 2), frame::BadHexDigit::kEndsNumber));
}

namespace {

// Whether a record of count n has its checksum: 255 minus the sum of the n pairs from
// character 3 (count, address and data), modulo 256.
bool ChecksumMatches(std::string_view line, int n) {
    // For S1061000010203E3, n is 6 and the pairs add up to 28; 255 - 28 is 227, the E3 found at
    // position 15. A count of 0 cannot match, since 255 is then compared with the count pair
    // itself.
    int sum = 0;
    for (int j = 0; j < n; ++j) sum += HexPair(line, 3 + 2 * static_cast<size_t>(j));
    return 255 - sum % 256 == HexPair(line, 2 * static_cast<size_t>(n) + 3);
}

}  // namespace

Record ParseRecord(std::string_view line) {
    Record r;
    if (line.size() < 2 || line[0] != 'S') return r;
    r.recordType = line[1];
    switch (line[1]) {
        case '0':
            r.type = Record::kHeader;
            return r;
        case '9':
            r.type = Record::kEnd;
            return r;
        case '2':
        case '3':
        case '7':
        case '8':
            // Returned before the checksum test, so a wide record is reported by its type even
            // when its checksum is wrong.
            r.type = Record::kWide;
            return r;
        case '1':
        case '5':
        case '6':
            break;
        default:
            return r;
    }
    const int n = HexPair(line, 3);
    if (!ChecksumMatches(line, n)) {
        r.type = Record::kBadChecksum;
        return r;
    }
    if (line[1] != '1') {
        // The count field is the whole record but its checksum: 2 bytes in S5, 3 in S6.
        const int fieldBytes = line[1] == '5' ? 2 : 3;
        // The count includes the checksum byte: S5030003F9 has n = 3, two field bytes and one
        // more.
        if (n != fieldBytes + 1) return r;  // a bad record
        r.type = Record::kCount;
        for (int i = 0; i < fieldBytes; ++i)
            r.address = r.address * 256 + HexPair(line, 5 + 2 * static_cast<size_t>(i));
        return r;
    }
    r.type = Record::kData;
    r.address = HexPair(line, 5) * 256 + HexPair(line, 7);
    // The count also covers two address bytes and the checksum, so n = 6 leaves 3 data bytes. The
    // largest n, 255, leaves 252, which fits the array; n below 3 would go negative and is held at
    // 0.
    r.count = n > 3 ? n - 3 : 0;
    for (int i = 0; i < r.count; ++i)
        r.data[i] = static_cast<uint8_t>(HexPair(line, 9 + 2 * static_cast<size_t>(i)));
    return r;
}

LoadResult LoadSRecords(LineSplitter& lines, DownloadImage& image, LoadObserver& observer) {
    int dataRecords = 0;  // the S1 records read so far, for a count record to match
    while (auto line = lines.Next()) {
        observer.OnLine();
        Record r = ParseRecord(*line);
        switch (r.type) {
            case Record::kHeader:
                continue;
            case Record::kEnd:
                return {};
            case Record::kCount:
                if (r.address != dataRecords)
                    return {LoadResult::kBadCount, lines.LineNumber(), r.recordType};
                continue;
            case Record::kWide:
                return {LoadResult::kWideRecord, lines.LineNumber(), r.recordType};
            case Record::kBadRecord:
                return {LoadResult::kBadRecord, lines.LineNumber()};
            case Record::kBadChecksum:
                return {LoadResult::kBadChecksum, lines.LineNumber()};
            case Record::kData:
                break;
        }
        // Only data records get here; the other cases continue or return.
        ++dataRecords;
        for (int i = 0; i < r.count; ++i) {
            // The sum is kept wider than 16 bits so that 0xFFFE + 2 becomes 0x10000 and is
            // reported, instead of wrapping round to overwrite address 0.
            uint32_t address = static_cast<uint32_t>(r.address + i);
            if (address > 0xFFFF)
                observer.OnOverflow(address);
            else
                image.Set(static_cast<uint16_t>(address), r.data[i]);
        }
    }
    return {};
}

std::optional<char> SpinnerChar(int counter) {
    static const char kChars[] = {'-', '\\', '|', '/'};
    int k = RoundHalfEven(counter, 4);
    // Counters 14 and 15 round to 4, one past the table, so nothing is shown for them.
    if (k < 0 || k > 3) return std::nullopt;
    return kChars[k];
}

}  // namespace vtr::engterm
