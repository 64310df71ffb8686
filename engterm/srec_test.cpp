// S-record files: kind recognition, record checksums, loading into the image, the lines; files
// as srec_cat (package srecord) writes them, made at run time.
#include <gtest/gtest.h>

#include <cstdio>

#include "engterm/srec-kind.h"
#include "engterm/srec-lines.h"
#include "engterm/srec-load.h"

namespace vtr::engterm {
namespace {

std::optional<std::string> Recognise(std::string_view text, FileKind kind) {
    TextReader reader(text);
    LineSplitter lines(reader);
    return RecogniseKind(lines, Kind(kind));
}

TEST(RecogniseKind, Table) {
    using K = FileKind;
    const std::string channelRefusal = "That file does not contain a channel table";
    struct Case {
        std::string text;
        FileKind kind;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"S0030000FC\r\nS1138E00\r\n", K::kChannelTable, std::nullopt},
        {"S1138E00", K::kChannelTable, std::nullopt},  // no line end at all
        {"S0030000FC\r\nS1138e00\r\n", K::kChannelTable,
         channelRefusal},  // address in small letters
        {"S1131000\r\n", K::kChannelTable, channelRefusal},
        {"S0030000FC\rS113EE00\r", K::kChannelTable, std::string(kPr260Message)},
        {"S113EE00\r\n", K::kTrunkingSoftware, "That file does not contain valid software"},
        {"S1131000\r\n", K::kSoftwareHeader, std::nullopt},
        {"S1131000\r\n", K::kTrunkingSoftware, std::nullopt},
        {"S1130400\r\n", K::kConfigurationTable, std::nullopt},
        {"S1131000\r\n", K::kConfigurationTable,
         "That file does not contain a configuration table"},
        {"S2140400\r\n", K::kConfigurationTable,
         "That file does not contain a configuration table"},
        {"S0030000FC\r\nS0030000FC\r\n", K::kSoftwareHeader,
         "That file does not contain a software header"},
        {"", K::kChannelTable, channelRefusal},
        {"\r\nS1138E00\r\n", K::kChannelTable,
         channelRefusal},  // an empty line is the first record
        {"S1", K::kChannelTable, channelRefusal},
        {"\x1aS1138E00\r\n", K::kChannelTable, channelRefusal},  // Ctrl-Z ends the file
    };
    for (const Case& c : cases) EXPECT_EQ(Recognise(c.text, c.kind), c.refusal) << c.text;
}

TEST(KindTable, WindowsAndKeys) {
    struct Case {
        char key;
        int start, last;
        bool sendEmpty;
    };
    for (const Case& c : {Case{'H', 0x1000, 15, false}, Case{'T', 0x0400, 1, false},
                          Case{'C', 0x8E00, 35, true}, Case{'N', 0x1000, 251, false}}) {
        const KindInfo* k = KindForKey(c.key);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->StartAddress(), c.start) << c.key;
        EXPECT_EQ(k->LastBlockNumber(), c.last) << c.key;
        EXPECT_EQ(k->sendEmpty, c.sendEmpty) << c.key;
    }
    EXPECT_EQ(KindForKey('X'), nullptr);
}

TEST(ParseRecord, ChecksumsCountsAndPairs) {
    struct Case {
        std::string line;
        Record::Type type;
        int address, count;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"S1061000010203E3", Record::kData, 0x1000, 3, {1, 2, 3}},
        {"S1061000010203e3", Record::kData, 0x1000, 3, {1, 2, 3}},  // small letters are hex too
        {"S1061000010203E2", Record::kBadChecksum, 0, 0, {}},       // off by one
        {"S1061000010203E3 trailing text", Record::kData, 0x1000, 3, {1, 2, 3}},
        {"S1031000EC", Record::kData, 0x1000, 0, {}},  // count 3: address and checksum only
        {"S10210ED",
         Record::kData,
         0x10ED,
         0,
         {}},  // count 2: the checksum is the address low pair
        {"S0030000FC", Record::kHeader, 0, 0, {}},
        {"S9030000FC", Record::kEnd, 0, 0, {}},
        {"S9", Record::kEnd, 0, 0, {}},
        // Count records: the number of S1 records in a 16-bit (S5) or 24-bit (S6) field.
        {"S5030003F9", Record::kCount, 3, 0, {}},
        {"S503000AF2", Record::kCount, 10, 0, {}},
        {"S6040100A05A", Record::kCount, 0x0100A0, 0, {}},
        {"S503000AF3", Record::kBadChecksum, 0, 0, {}},
        {"S50400000AF1", Record::kBadRecord, 0, 0, {}},  // a count field of three bytes in S5
        // Records of wider addresses, whatever their checksums.
        {"S2080010000102E2", Record::kWide, 0, 0, {}},
        {"S30900100000010203", Record::kWide, 0, 0, {}},
        {"S70500001000EA", Record::kWide, 0, 0, {}},
        {"S804000000", Record::kWide, 0, 0, {}},
        {"S4030000FC", Record::kBadRecord, 0, 0, {}},
        {"s1061000010203E3", Record::kBadRecord, 0, 0, {}},
        {"", Record::kBadRecord, 0, 0, {}},
        {" S1061000010203E3", Record::kBadRecord, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Record r = ParseRecord(c.line);
        EXPECT_EQ(r.type, c.type) << c.line;
        if (c.type == Record::kWide) {
            EXPECT_EQ(r.recordType, c.line[1]) << c.line;
        }
        if (c.type == Record::kCount) {
            EXPECT_EQ(r.address, c.address) << c.line;
        }
        if (c.type != Record::kData) continue;
        EXPECT_EQ(r.address, c.address) << c.line;
        ASSERT_EQ(r.count, c.count) << c.line;
        EXPECT_EQ(std::vector<uint8_t>(r.data.begin(), r.data.begin() + r.count), c.data) << c.line;
    }
    // A pair ends at its first character that is not a hex digit.
    EXPECT_EQ(HexPair("3G", 1), 3);
    EXPECT_EQ(HexPair("G3", 1), 0);
    EXPECT_EQ(HexPair("AB", 2), 0xB);
    EXPECT_EQ(HexPair("AB", 3), 0);
    // A data pair "5Z" reads as 5; the checksum is formed over what was read.
    Record r = ParseRecord("S10410005ZE6");
    EXPECT_EQ(r.type, Record::kData);
    EXPECT_EQ(r.data[0], 5);
}

struct Recorder : LoadObserver {
    int lines = 0;
    std::vector<uint32_t> overflows;
    void OnLine() override { ++lines; }
    void OnOverflow(uint32_t a) override { overflows.push_back(a); }
};

LoadResult Load(std::string_view text, DownloadImage& image, Recorder& rec) {
    TextReader reader(text);
    LineSplitter lines(reader);
    return LoadSRecords(lines, image, rec);
}

TEST(LoadSRecords, StopsAtS9AndAtTheFirstBadRecord) {
    DownloadImage image;
    Recorder rec;
    LoadResult r =
        Load("S0030000FC\r\nS1061000010203E3\r\nS9030000FC\r\nS1061003040506D7\r\n", image, rec);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(rec.lines, 3);  // the lines after S9 are not looked at
    EXPECT_EQ(image.At(0x1002), 3);
    EXPECT_EQ(image.At(0x1003), 0);

    DownloadImage image2;
    Recorder rec2;
    r = Load("S1061000010203E3\nS1061003040506D8\nS1061006070809CB\n", image2, rec2);
    EXPECT_EQ(r.outcome, LoadResult::kBadChecksum);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(image2.At(0x1000), 1);  // earlier records stay
    EXPECT_EQ(image2.At(0x1003), 0);  // the bad one and later ones are not stored
    EXPECT_EQ(image2.At(0x1006), 0);

    for (const char* bad :
         {"S1061000010203E3\r\n\r\nS9030000FC\r\n", "S1061000010203E3\r\nS4030000FC\r\n",
          "S1061000010203E3\r\n\x01\x02\xff binary\r\n"}) {
        DownloadImage im;
        Recorder rc;
        r = Load(bad, im, rc);
        EXPECT_EQ(r.outcome, LoadResult::kBadRecord) << bad;
        EXPECT_EQ(r.line, 2) << bad;
    }
    // The end of the file without S9, with or without a last line end, is a complete load.
    for (const char* good : {"S1061000010203E3", "S1061000010203E3\r\n\x1a junk after Ctrl-Z"}) {
        DownloadImage im;
        Recorder rc;
        EXPECT_TRUE(Load(good, im, rc).ok()) << good;
        EXPECT_EQ(im.At(0x1001), 2);
    }
}

TEST(LoadSRecords, CountRecordsAndRecordsOfWiderAddresses) {
    // Three S1 records of three bytes each, at 0x1000, 0x1003 and 0x1006, after an S0 header.
    const std::string s0 = "S0030000FC\n";
    const std::string r1 = "S1061000010203E3\n", r2 = "S1061003040506D7\n",
                      r3 = "S1061006070809CB\n";
    struct Case {
        std::string name, text;
        LoadResult::Outcome outcome;
        int line;
        char recordType;
    };
    const Case cases[] = {
        {"S5 after the data, no S9", s0 + r1 + r2 + r3 + "S5030003F9\n", LoadResult::kLoaded, 0, 0},
        {"S5 and S9", s0 + r1 + r2 + r3 + "S5030003F9\nS9030000FC\n", LoadResult::kLoaded, 0, 0},
        {"S6", s0 + r1 + r2 + r3 + "S604000003F8\n", LoadResult::kLoaded, 0, 0},
        // Each count record counts every S1 record before it; the reading goes on after one.
        {"two S5", r1 + "S5030001FB\n" + r2 + r3 + "S5030003F9\n", LoadResult::kLoaded, 0, 0},
        {"S5 one short", s0 + r1 + r2 + r3 + "S5030002FA\n", LoadResult::kBadCount, 5, '5'},
        {"S5 one over", s0 + r1 + r2 + "S5030003F9\n" + r3, LoadResult::kBadCount, 4, '5'},
        {"S6 wrong", r1 + r2 + r3 + "S604000004F7\n", LoadResult::kBadCount, 4, '6'},
        {"S5 with a bad checksum", r1 + r2 + r3 + "S5030003F8\n", LoadResult::kBadChecksum, 4, 0},
        {"S2 in the middle", s0 + r1 + "S2080010000102E4\n" + r2, LoadResult::kWideRecord, 3, '2'},
        {"S3 in the middle", r1 + r2 + "S30800100000010203E1\n" + r3, LoadResult::kWideRecord, 3,
         '3'},
        {"S7 in place of S9", r1 + r2 + r3 + "S70500001000EA\n", LoadResult::kWideRecord, 4, '7'},
        {"S8 after S5", r1 + r2 + r3 + "S5030003F9\nS804001000EB\n", LoadResult::kWideRecord, 5,
         '8'},
        {"S8 after S9: not looked at", r1 + r2 + r3 + "S9030000FC\nS804001000EB\n",
         LoadResult::kLoaded, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadImage image;
        Recorder rec;
        LoadResult r = Load(c.text, image, rec);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.line, c.line);
        if (c.outcome == LoadResult::kBadCount || c.outcome == LoadResult::kWideRecord) {
            EXPECT_EQ(r.recordType, c.recordType);
        }
        EXPECT_EQ(image.At(0x1000), 1);  // the first record is in, whatever came later
        if (r.ok()) {
            EXPECT_EQ(image.At(0x1008), 9);
        }
    }
}

TEST(LoadSRecords, AddressOverflowDropsOnlyThoseBytes) {
    DownloadImage image;
    Recorder rec;
    // Four bytes from 0xFFFE: two are stored, two would lie beyond 0xFFFF.
    LoadResult r = Load("S107FFFE1122334451\r\nS1050000AAAAA6\r\n", image, rec);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(image.At(0xFFFE), 0x11);
    EXPECT_EQ(image.At(0xFFFF), 0x22);
    EXPECT_EQ(rec.overflows, (std::vector<uint32_t>{0x10000, 0x10001}));
    EXPECT_EQ(image.At(0x0000), 0xAA);  // the reading went on
}

// What srec_cat writes to standard output from INPUT with the Motorola OPTIONS.
std::string SrecCat(const std::string& input, const std::string& options) {
    const std::string command = "srec_cat " + input + " -o - -motorola " + options + " 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << command;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command << "\n"
                                 << out << "(srec_cat comes with the Debian package srecord)";
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at + 1 - from));
    return lines;
}

// A channel table of 24 and a bit blocks in a pattern of six bytes.
const char kTableInput[] = "-generate 0x8E00 0x9A10 -repeat-data 0x01 0x8E 0x40 0x00 0x12 0x34";
uint8_t TableByte(int address) {
    static const uint8_t kPattern[] = {0x01, 0x8E, 0x40, 0x00, 0x12, 0x34};
    return address < 0x9A10 ? kPattern[(address - 0x8E00) % 6] : 0xFF;
}

TEST(SrecCatFiles, LoadWithAndWithoutTheCountRecord) {
    struct Case {
        std::string options;
        bool count, end;  // an S5 record, an S9 record
    };
    for (const Case& c :
         {Case{"", true, false}, Case{"-disable=data-count", false, false},
          Case{"-execution-start-address=0x8E00 -line-termination=crlf", true, true},
          Case{"-disable=data-count -execution-start-address=0", false, true}}) {
        SCOPED_TRACE(c.options);
        const std::string text = SrecCat(kTableInput, c.options);
        ASSERT_EQ(text.find("\nS5") != std::string::npos, c.count) << text;
        ASSERT_EQ(text.find("\nS9") != std::string::npos, c.end) << text;
        TextReader kindReader(text);
        LineSplitter kindLines(kindReader);
        EXPECT_EQ(RecogniseKind(kindLines, Kind(FileKind::kChannelTable)), std::nullopt);

        DownloadImage image;
        image.BlankFill(284, 319);
        Recorder rec;
        LoadResult r = Load(text, image, rec);
        EXPECT_TRUE(r.ok()) << r.outcome << " in line " << r.line;
        int wrong = 0;
        for (int a = 0x8E00; a < 0xA000; ++a)
            wrong += image.At(static_cast<uint16_t>(a)) != TableByte(a);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SrecCatFiles, EditedFilesAndWiderAddressesAreRefused) {
    // A line taken out of its output: its count record no longer matches, in its last line.
    std::vector<std::string> lines = SplitLines(SrecCat(kTableInput, ""));
    ASSERT_GT(lines.size(), 4u);
    ASSERT_EQ(lines.back().substr(0, 2), "S5");
    lines.erase(lines.begin() + 3);
    std::string edited;
    for (const std::string& l : lines) edited += l;
    DownloadImage image;
    Recorder rec;
    LoadResult r = Load(edited, image, rec);
    EXPECT_EQ(r.outcome, LoadResult::kBadCount);
    EXPECT_EQ(r.line, static_cast<int>(lines.size()));
    EXPECT_EQ(r.recordType, '5');

    // A 16-bit file followed by one with 24-bit addresses: refused at the first S2 record.
    const std::string low = SrecCat(kTableInput, "-disable=data-count");
    const std::string wide = SrecCat("-generate 0x9A10 0x9A40 -constant 0x55",
                                     "-address-length=3 -execution-start-address=0x8E00");
    ASSERT_EQ(wide.find("\nS2"), wide.find('\n')) << wide;  // S0, then S2 records
    DownloadImage image2;
    r = Load(low + wide, image2, rec);
    EXPECT_EQ(r.outcome, LoadResult::kWideRecord);
    EXPECT_EQ(r.line, static_cast<int>(SplitLines(low).size()) + 2);
    EXPECT_EQ(r.recordType, '2');
    EXPECT_EQ(image2.At(0x9A0F), TableByte(0x9A0F));  // the 16-bit part was read

    // Only 24-bit records: the kind check refuses the file before anything is read.
    TextReader reader(wide);
    LineSplitter wideLines(reader);
    EXPECT_EQ(RecogniseKind(wideLines, Kind(FileKind::kChannelTable)),
              "That file does not contain a channel table");
}

TEST(DownloadImage, KeptBetweenLoadsOutsideTheWindow) {
    DownloadImage image;
    EXPECT_EQ(image.At(0x1234), 0);  // created with every byte 0
    Recorder rec;
    ASSERT_TRUE(Load("S1061000010203E3\r\nS1060400AABBCCC4\r\n", image, rec).ok());
    image.BlankFill(8, 9);  // the configuration table's window
    EXPECT_EQ(image.At(0x0400), 0xFF);
    EXPECT_EQ(image.At(0x04FF), 0xFF);
    EXPECT_EQ(image.At(0x0500), 0);
    EXPECT_EQ(image.At(0x1000), 1);  // the software's bytes stay
    ASSERT_TRUE(Load("S1040410DD0A\r\n", image, rec).ok());
    EXPECT_EQ(image.At(0x0410), 0xDD);
    EXPECT_EQ(image.At(0x1002), 3);
}

TEST(LineSplitter, LineEndsAndEndlessLines) {
    std::string longLine = "S1" + std::string(1'000'000, 'A');
    std::string text = "a\rb\r\nc\nd\r\r\n" + longLine + "\r\nlast";
    TextReader reader(text);
    LineSplitter lines(reader);
    std::vector<std::string> got;
    size_t longest = 0;
    while (auto l = lines.Next()) {
        got.emplace_back(*l);
        longest = std::max(longest, l->size());
    }
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], "a");
    EXPECT_EQ(got[1], "b");
    EXPECT_EQ(got[2], "c");
    EXPECT_EQ(got[3], "d");
    EXPECT_EQ(got[4], "");  // CR CR LF: an empty line between
    EXPECT_EQ(got[5].substr(0, 4), "S1AA");
    EXPECT_EQ(longest, kMaxLine);
    EXPECT_EQ(got[6], "last");
    EXPECT_EQ(lines.LineNumber(), 7);
}

TEST(Spinner, CharactersByCounter) {
    std::string shown;
    for (int n = 0; n < 16; ++n) shown += SpinnerChar(n).value_or('.');
    // counter / 4 rounded with halves to even: 0 0 0 1 1 1 2 2 2 2 2 3 3 3 4 4
    EXPECT_EQ(shown, "---\\\\\\|||||///..");
}

}  // namespace
}  // namespace vtr::engterm
