#include "fleet/payloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "link/link.h"
#include "link/reply-fields.h"
#include "tests/scenario/fleet-builder.h"

namespace vtr::fleet {
namespace {

// A fleet with every field set and told apart.
FleetRecord FullFleet() {
    return test::FleetBuilder()
        .Ident(5, 1234)
        .Set(fv::kData, 1)
        .Set(fv::kAux, 160)
        .Set(fv::kCategory, 2)
        .Groups(8001)
        .EveryDirectoryEntry()
        .Bounds(1, 8100, 2, 3, 20, 200)
        .Pabx(1, "200")
        .Pstn(2, "01234567")
        .On({fv::kAutoAckb, fv::kRqq, fv::kSdm2, fv::kFoacsu, fv::kSmallFleet, fv::kPttCall,
             fv::kNoDirMenu, fv::kSst, fv::kRinging, fv::kCallDiversion});
}

network::NetworkRecord FullNetwork() {
    network::NetworkRecord n = network::NetworkRecord::New();
    // Channel words 0x101 to 0x120 and access values 0x1001 to 0x1008 carry their own number, so a
    // swapped word shows.
    for (int c = 1; c <= 32; ++c) n.Channel(c) = 0x100 + c;
    for (int v = 1; v <= 8; ++v) n.Value(v) = 0x1000 + v;
    // Value 9 (national) and value 12 (2) combine to NET/OPID 0x82. Value 41 holds bit 0, which
    // the diversion rule can clear, and bit 7, which must survive.
    const std::pair<int, int> values[] = {
        {9, 1},   {10, 3},   {11, 4},      {12, 2},  {13, 100}, {14, 200}, {15, 1},
        {16, 5},  {17, 300}, {18, 0x7ABC}, {19, 7},  {20, 20},  {21, 21},  {22, 22},
        {23, 23}, {24, 24},  {25, 25},     {26, 1},  {27, 2},   {28, 1},   {29, 1},
        {30, 3},  {31, 2},   {32, 3},      {33, 50}, {34, 100}, {35, 30},  {36, 5},
        {37, 10}, {38, 20},  {39, 30},     {40, 1},  {41, 0x81}};
    for (auto [v, x] : values) n.Value(v) = x;
    return n;
}

frame::ConfigRecord FullConfig() {
    frame::ConfigRecord c;
    // Configuration values count from 1 and this array from 0: value 6 is values[5], 566.
    c.values = {11, 1, 33, 71, 55, 566, 7, 8, 9, 10, 11, 12, 13, 0x1234};
    return c;
}

std::string Repeat(const std::function<std::string(int)>& field, int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += field(i);
    return out;
}

std::string Hex(int v, int digits) {
    char buf[8];
    // `digits` is a least width, so a wider value is not cut to the field. The buffer takes up to
    // seven digits.
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// The 8-bit sum of the payload's digit pairs from the starting value, summed here apart from
// the link's code.
int Sum(int start, const std::string& payload) {
    int sum = start;
    for (size_t i = 0; i + 1 < payload.size(); i += 2)
        sum += std::stoi(payload.substr(i, 2), nullptr, 16);
    // Masking once at the end is enough: 127 pairs add at most 127 * 255 = 32385, far inside an
    // int.
    return sum & 0xFF;
}

// Filled in member order: PON/POF carrying data features first, the diversion gate second.
const NetworkRules kPortprog{false, true};
const NetworkRules kMobprog{true, false};

TEST(FleetBlock, FullRecordFieldByField) {
    const std::string expected = std::string("05") + "04D2" + "00A0" + "1F411F421F431F44" +
                                 Repeat([](int k) { return Hex(k, 2) + Hex(1000 + k, 4); }, 1, 20) +
                                 "0001"
                                 "1FA4"
                                 "0002"
                                 "0003"
                                 "0014"
                                 "00C8" +
                                 "200FFFFFFFFFFF"
                                 "01234567FFFFFF"
                                 "FFFFFFFFFFFFFF"
                                 "FFFFFFFFFFFFFF" +
                                 "44454D4F20202020" +  // "DEMO" and four blanks
                                 "42" +                // category B, number 2 PSTN
                                 "00" + "6F" + "000000";
    const std::string p = FleetBlock(FullFleet(), FullNetwork(), "DEMO    ", std::nullopt);
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.size(), kPayloadDigits);

    const std::string m =
        FleetBlock(FullFleet(), FullNetwork(), "DEMO", SerialTail{0x80, "012345"});
    // Digits 245-246 and 249-254 alone differ; the feature byte 6F between them comes from the
    // same records. The unpadded name gives the same 16 digits as the padded one above.
    EXPECT_EQ(m.substr(0, 244), expected.substr(0, 244));
    EXPECT_EQ(m.substr(244),
              "80"
              "6F"
              "012345");
}

TEST(Payloads, FramesCarryTheSumOfTheirBytes) {
    const std::string b =
        FleetBlock(FullFleet(), FullNetwork(), "DEMO", SerialTail{0x4E, "654321"});
    const std::string d = NetworkBlock(FullNetwork(), FullFleet(), FullConfig(), true, kMobprog);
    for (int start : {0x55, 0xAA}) {
        for (const std::string* p : {&b, &d}) {
            EXPECT_EQ(link::FrameChecksum(start, *p), Sum(start, *p));
            std::vector<uint8_t> frame = link::BuildFrame('B', *p, start, true);
            // 1 + 1 + 254 + 2 + 1 = 259 bytes. The size is asserted first because the next line
            // reads the two checksum characters just before the last byte.
            ASSERT_EQ(frame.size(), 1 + 1 + kPayloadDigits + 2 + 1);
            EXPECT_EQ(std::string(frame.end() - 3, frame.end() - 1), Hex(Sum(start, *p), 2));
        }
    }
}

TEST(NetworkBlock, FullRecordFieldByField) {
    const std::string expected = Repeat([](int c) { return Hex(0x100 + c, 4); }, 1, 32) +
                                 Repeat([](int v) { return Hex(0x1000 + v, 4); }, 1, 8) +
                                 "03"
                                 "04" +
                                 "82" +
                                 "0064"
                                 "00C8" +
                                 "0005"
                                 "012C"
                                 "7ABC"
                                 "0007" +
                                 "141516171819" + "03" +
                                 "02"
                                 "03" +
                                 "32641E050A141E" + "81" + "CF" +
                                 "0B"
                                 "21" +
                                 "C7" + "37" + "05" + "0708090A0B0C0D" + "1234";
    const std::string p = NetworkBlock(FullNetwork(), FullFleet(), FullConfig(), false, kPortprog);
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.size(), kPayloadDigits);
    // The dispatcher mode is bit 5 of the call-feature byte.
    EXPECT_EQ(
        NetworkBlock(FullNetwork(), FullFleet(), FullConfig(), true, kPortprog).substr(224, 2),
        "EF");
}

// One change to the full records, and the digits (counted from 1) it must give.
struct Edge {
    const char* name;
    char block;  // 'B' or 'D'
    NetworkRules rules;
    // Applied to fresh copies of the full records, so each row lists just what differs from them.
    std::function<void(FleetRecord&, network::NetworkRecord&, frame::ConfigRecord&)> change;
    size_t first, count;
    std::string digits;
};

TEST(Payloads, EdgeCases) {
    const Edge edges[] = {
        {"status entry prefix 128", 'B', kPortprog,
         [](auto& f, auto&, auto&) { f.Value(10) = 128; }, 27, 2, "80"},
        {"category C, number 1 PSTN", 'B', kPortprog,
         [](auto& f, auto&, auto&) {
             // Number 2's PSTN kind is cleared, or its 64 would be added: 3 + 128 = 0x83.
             f.Value(5) = 3;
             f.Value(56) = 2;
             f.Value(58) = 0;
         },
         243, 2, "83"},
        {"all four numbers PSTN, category D", 'B', kPortprog,
         [](auto& f, auto&, auto&) {
             // 128 + 64 + 32 + 16 = 0xF0, plus category 4.
             f.Value(5) = 4;
             for (int k : {56, 58, 60, 62}) f.Value(k) = 2;
         },
         243, 2, "F4"},
        {"unused numbers as 14 F", 'B', kPortprog,
         [](auto& f, auto&, auto&) { f.Number(1) = kUnusedNumber; }, 171, 14, "FFFFFFFFFFFFFF"},
        {"data 1200: bit 6 without bit 7", 'B', kPortprog,
         [](auto& f, auto& n, auto&) {
             // Clearing 64 to 68 and the network's ACKB support empties bits 0-5, leaving the data
             // bit of value 3.
             for (int v = 64; v <= 68; ++v) f.Value(v) = 0;
             n.Value(26) = 0;
         },
         247, 2, "40"},
        {"data 9600: bits 6 and 7", 'B', kPortprog,
         [](auto& f, auto& n, auto&) {
             for (int v = 64; v <= 68; ++v) f.Value(v) = 0;
             n.Value(26) = 0;
             f.Value(3) = 2;
         },
         247, 2, "C0"},
        {"no data", 'B', kPortprog, [](auto& f, auto&, auto&) { f.Value(3) = 0; }, 247, 2, "2F"},
        {"16-bit field keeps its last digits", 'B', kPortprog,
         [](auto& f, auto&, auto&) { f.Value(2) = -1; }, 3, 4, "FFFF"},
        {"call diversion No clears bit 0 of value 41", 'D', kPortprog,
         [](auto& f, auto&, auto&) { f.Value(77) = 0; }, 223, 2, "80"},
        {"call diversion Yes keeps it", 'D', kPortprog, [](auto&, auto&, auto&) {}, 223, 2, "81"},
        {"mobprog always sends value 41 as it is", 'D', kMobprog,
         [](auto& f, auto&, auto&) { f.Value(77) = 0; }, 223, 2, "81"},
        {"configuration value 6 of 515", 'D', kPortprog,
         [](auto&, auto&, auto& c) { c.values[5] = 515; }, 235, 2, "05"},
        {"configuration value 6 of 566", 'D', kPortprog,
         [](auto&, auto&, auto& c) { c.values[5] = 566; }, 235, 2, "05"},
        {"configuration value 6 of 567", 'D', kPortprog,
         [](auto&, auto&, auto& c) { c.values[5] = 567; }, 235, 2, "06"},
        {"regional network: NET/OPID without bit 7", 'D', kPortprog,
         [](auto&, auto& n, auto&) {
             n.Value(9) = 0;
             n.Value(12) = 0x7F;
         },
         165, 2, "7F"},
        {"portprog PON/POF are values 31 and 32", 'D', kPortprog,
         [](auto& f, auto&, auto&) { f.Value(76) = 0x1F1F; }, 205, 4, "0203"},
        {"mobprog PON/POF carry the DATA feature bytes", 'D', kMobprog,
         [](auto& f, auto&, auto&) { f.Value(76) = 0x1F1F; }, 205, 4, "FAFB"},
        {"mobprog feature bits 8-12 to PON, 0-4 to POF", 'D', kMobprog,
         [](auto& f, auto& n, auto&) {
             f.Value(76) = 0x0801;  // bit 11 and bit 0
             n.Value(31) = 1;
             n.Value(32) = 1;
         },
         205, 4, "4109"},
        {"mobprog negative DATA features (FFFF)", 'D', kMobprog,
         [](auto& f, auto& n, auto&) {
             // Masked before scaling, -1 gives 0x1F00 / 32 = 0xF8 and 31 * 8 = 0xF8; the zeros
             // keep PON and POF out of the low bits.
             f.Value(76) = -1;
             n.Value(31) = 0;
             n.Value(32) = 0;
         },
         205, 4, "F8F8"},
        {"numeric menu large fleet sets bits 4 and 2", 'D', kPortprog,
         [](auto& f, auto& n, auto& c) {
             // Small fleet is among the values cleared, so bit 2 can only come from large fleet.
             f.Value(69) = 0;
             f.Value(70) = 1;
             f.Value(71) = 0;
             f.Value(72) = 0;
             n.Value(15) = 0;
             n.Value(40) = 0;
             c.values[1] = 0;
         },
         225, 2, "14"},
        {"configuration value 4 keeps 5 bits, offset flag is bit 5", 'D', kPortprog,
         [](auto& f, auto&, auto& c) {
             // 0xFF & 31 = 0x1F, plus 32 for offset = 0x3F. Left set, 73 and 74 would add the two
             // top bits.
             c.values[3] = 0xFF;
             f.Value(73) = 0;
             f.Value(74) = 0;
             f.Value(75) = 1;
         },
         231, 2, "3F"},
    };
    for (const Edge& e : edges) {
        FleetRecord f = FullFleet();
        network::NetworkRecord n = FullNetwork();
        frame::ConfigRecord c = FullConfig();
        e.change(f, n, c);
        const std::string p = e.block == 'B' ? FleetBlock(f, n, "DEMO", std::nullopt)
                                             : NetworkBlock(n, f, c, false, e.rules);
        // Stops the whole test on a wrong size, since substr throws when it starts past the end
        // and shifted digits would mislead.
        ASSERT_EQ(p.size(), kPayloadDigits) << e.name;
        EXPECT_EQ(p.substr(e.first - 1, e.count), e.digits) << e.name;
        EXPECT_EQ(p.find_first_not_of("0123456789ABCDEF"), std::string::npos) << e.name;
    }
}

TEST(FleetBlock, NetworkNameAndSerialAreFitted) {
    const FleetRecord f = FullFleet();
    EXPECT_EQ(FleetBlock(f, FullNetwork(), "ABC", std::nullopt).substr(226, 16),
              "4142432020202020");
    // A serial that is not the six characters a radio tells is never sent: no tail at all.
    for (const char* serial : {"12", "", "1234567"}) {
        const std::string m = FleetBlock(f, FullNetwork(), "ABC", SerialTail{0xEB, serial});
        EXPECT_EQ(m, FleetBlock(f, FullNetwork(), "ABC", std::nullopt)) << serial;
    }
    EXPECT_EQ(FleetBlock(f, FullNetwork(), "ABC", SerialTail{0xEB, "FFFFFF"}).substr(244),
              "EB" + FleetBlock(f, FullNetwork(), "ABC", std::nullopt).substr(246, 2) + "FFFFFF");
}

// The ident read back out of a block is the one it was built with; text that is no payload
// carries none.
TEST(FleetBlock, ItsIdentReadBack) {
    FleetRecord f = FullFleet();
    for (const auto& [prefix, ident, name] :
         {std::tuple{5, 1234, "ABC     "}, std::tuple{255, 32767, "NET 1234"},
          std::tuple{0, 0, "        "}}) {
        f.Value(1) = prefix;
        f.Value(2) = ident;
        const std::string b = FleetBlock(f, FullNetwork(), name, SerialTail{0xEB, "654321"});
        EXPECT_TRUE(IsPayload(b));
        const std::optional<reg::IdentKey> key = link::BlockIdent(b);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(key->networkName, name);
        EXPECT_EQ(key->prefix, prefix);
        EXPECT_EQ(key->ident, ident);
    }
    const std::string b = FleetBlock(f, FullNetwork(), "ABC", std::nullopt);
    std::string lower = b;
    lower[0] = 'a';
    lower[1] = 'b';
    for (const std::string& bad :
         {std::string(), b.substr(1), b + "0", lower, b.substr(0, 253) + "G"}) {
        EXPECT_FALSE(IsPayload(bad)) << bad;
        EXPECT_EQ(link::BlockIdent(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace vtr::fleet
