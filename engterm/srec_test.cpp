// S-record files: kind recognition, record checksums, loading into the image, the lines.
#include <gtest/gtest.h>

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
        {"S5030003F9", Record::kBadRecord, 0, 0, {}},
        {"S2080010000102E2", Record::kBadRecord, 0, 0, {}},
        {"s1061000010203E3", Record::kBadRecord, 0, 0, {}},
        {"", Record::kBadRecord, 0, 0, {}},
        {" S1061000010203E3", Record::kBadRecord, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Record r = ParseRecord(c.line);
        EXPECT_EQ(r.type, c.type) << c.line;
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
         {"S1061000010203E3\r\n\r\nS9030000FC\r\n", "S1061000010203E3\r\nS503000AF2\r\n",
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
