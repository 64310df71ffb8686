/*
 * Checks how fleet values and radio identities are taken out of raw replies. Two helpers assemble
 * a mobile's personality image field by field, so that a test can vary the category, the feature
 * bits and the numbers. The decoding tests write into a fleet record that already holds values,
 * which shows what is overwritten and what is left alone. The interrogation tests cover serial
 * numbers and check bytes, partly on the same images.
 */
#include "fleet/read-numbers.h"

#include <gtest/gtest.h>

#include "fleet/interrogation.h"

namespace vtr::fleet {
namespace {

// A personality image: start character, version, the 254 digits of a fleet block, ETX.
std::string Image(const std::string& block) {
    // The start character and the version take five places, so the block begins at position 6,
    // where DecodeNumbers reads the prefix. The split keeps the version's digits out of the hex
    // escape.
    return "\x02"
           "0412" +
           block + "\x03";
}

// The widths must add up to 254 digits, because the decoder reads at fixed positions: 26 for the
// identities and groups, 120 for the directory, 24 for the six words, 56 for the numbers, 16 for
// the text, 6 for the tail and 6 for the serial.
std::string Block(int category, int features, const std::string& numbers) {
    std::string b =
        "7F"
        "1FA4"
        "00A0"
        "000100020003FFFF";
    // Directory entry 2 differs from the others, so a wrong step between entries would show. Its
    // prefix 80 is 128 and its ident is 1; the others give 10 and 100.
    for (int k = 1; k <= 20; ++k) b += k == 2 ? "800001" : "0A0064";
    b += "0001"
         "1FA4"
         "0002"
         "0003"
         "0014"
         "00C8";
    b += numbers;
    b += "4E45542020202020";
    char tail[16];
    std::snprintf(tail, sizeof tail, "%02X00%02X", category, features);
    return b + tail + "123456";
}

// Four numbers of 14 digits, where F stands for a blank: a short one, an unused one, a single
// digit, and one that fills all but the last place.
const std::string kNumbers =
    "0123FFFFFFFFFF"
    "FFFFFFFFFFFFFF"
    "9FFFFFFFFFFFFF"
    "0000000000000F";

TEST(ReadNumbers, DecodesTheBlock) {
    FleetRecord f = FleetRecord::New();
    // Set beforehand to values the image does not carry, to show that decoding leaves them alone.
    f.Value(70) = 1;
    f.Value(69) = 1;
    f.Value(76) = 0x1234;
    // 0xA3 is 1010 0011: the low four bits give category 3, and bits 7 to 4 mark numbers 1 and 3
    // as PSTN. 0xF7 is 1111 0111, which sets both data bits and all five flags.
    DecodeNumbers(Image(Block(0xA3, 0xF7, kNumbers)), f);
    EXPECT_EQ(f.Value(1), 127);
    EXPECT_EQ(f.Value(2), 8100);
    EXPECT_EQ(f.Value(4), 160);
    EXPECT_EQ(f.Value(6), 1);
    EXPECT_EQ(f.Value(9), -1);  // fleet values are signed 16-bit: FFFF is -1
    EXPECT_EQ(f.Value(10), 10);
    EXPECT_EQ(f.Value(11), 100);
    EXPECT_EQ(f.Value(12), 128);
    EXPECT_EQ(f.Value(13), 1);
    EXPECT_EQ(f.Value(54), 20);
    EXPECT_EQ(f.Value(55), 200);
    EXPECT_EQ(f.Value(3), 2);  // bits 6 and 7: 9600
    EXPECT_EQ(f.Value(5), 3);
    EXPECT_EQ(f.Number(1), "0123          ");
    EXPECT_EQ(f.Number(2), kUnusedNumber);
    EXPECT_EQ(f.Value(56), 2);  // bit 7 of the category: PSTN
    EXPECT_EQ(f.Value(58), 0);  // unused
    EXPECT_EQ(f.Value(60), 2);  // bit 5
    EXPECT_EQ(f.Value(62), 1);  // bit 4 clear: PABX
    EXPECT_EQ(f.Number(4), "0000000000000 ");
    for (int v : {64, 67, 68, 65, 66}) EXPECT_EQ(f.Value(v), 1) << v;
    // What the block does not carry keeps its value: the numeric menus travel in "D", and
    // bit 7 of the feature byte is the data rate.
    EXPECT_EQ(f.Value(69), 1);
    EXPECT_EQ(f.Value(70), 1);
    EXPECT_EQ(f.Value(76), 0x1234);

    // The same record is decoded again, so the flags set by the first image must be cleared, not
    // merely left unset. 0x40 is bit 6 without bit 7, the slower data rate.
    DecodeNumbers(Image(Block(0x01, 0x40, kNumbers)), f);
    EXPECT_EQ(f.Value(3), 1);
    EXPECT_EQ(f.Value(69), 1);
    for (int v : {64, 67, 68, 65, 66}) EXPECT_EQ(f.Value(v), 0) << v;
    DecodeNumbers(Image(Block(0x01, 0x80, kNumbers)), f);
    EXPECT_EQ(f.Value(3), 0);  // no data without bit 6
}

TEST(ReadNumbers, ShortImageReadsAsZerosAndUnusedNumbers) {
    FleetRecord f = FleetRecord::New();
    // A value other than 0, so that the 0 expected below shows a missing field being overwritten.
    f.Value(2) = 55;
    DecodeNumbers(
        "\x02"
        "0412"
        "05",
        f);
    EXPECT_EQ(f.Value(1), 5);
    EXPECT_EQ(f.Value(2), 0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.Number(i), kUnusedNumber);
}

TEST(Interrogation, PortableSerialNumber) {
    RadioIdentity previous{"", "654321", 0};
    // Hex 01E240 is 123456.
    EXPECT_EQ(PortableIdentity("\x02"
                               "100"
                               "01E240MPT1327 \x03",
                               previous)
                  .serial,
              "123456");
    // F00000 keeps the previous serial instead of giving its own value, 15728640.
    EXPECT_EQ(PortableIdentity("\x02"
                               "100"
                               "F00000MPT1327 \x03",
                               previous)
                  .serial,
              "654321");
    // Hex 98967F is 9999999, seven digits, of which the last six are kept.
    EXPECT_EQ(PortableIdentity("\x02"
                               "100"
                               "98967F\x03",
                               previous)
                  .serial,
              "999999");
    EXPECT_EQ(PortableIdentity("\x02"
                               "100"
                               "989680\x03",
                               previous)
                  .serial,
              "000000");  // 10000000
    // A reply that ends before the serial gives zeros, not the previous serial.
    EXPECT_EQ(PortableIdentity("\x02"
                               "1",
                               previous)
                  .serial,
              "000000");
}

TEST(Interrogation, MobileVersionSerialAndCheckBits) {
    std::string image = Image(Block(1, 0, kNumbers));
    RadioIdentity id = MobileIdentity(image, {});
    EXPECT_EQ(id.version, "0412");
    EXPECT_EQ(id.serial, "123456");
    image[1] = '3';  // version 3xxx: manufacturer 24
    EXPECT_NE(MobileIdentity(image, {}).checkByte, id.checkByte);
    // Index 253 is position 254, where the serial starts; replacing exactly six characters keeps
    // the image's length.
    image.replace(253, 6, "012345");
    EXPECT_EQ(MobileIdentity(image, {}).checkByte, 0x4E);
    // A letter after the first digits ends the number: "12E400" is 12, not 12 * 10^400.
    image[1] = '0';
    image.replace(253, 6, "12E400");
    const int letters = MobileIdentity(image, {}).checkByte;
    image.replace(253, 6, "000012");
    EXPECT_EQ(letters, MobileIdentity(image, {}).checkByte);
    // With "000012" giving the same check byte and "120000" a different one, the two digits must
    // count as 12 and not by their place in the field.
    image.replace(253, 6, "120000");
    EXPECT_NE(letters, MobileIdentity(image, {}).checkByte);
    // An unformatted radio tells no serial: serial 0.
    EXPECT_EQ(MobileIdentity("\x02"
                             "FFF\x03",
                             {})
                  .checkByte,
              0xEB);
}

}  // namespace
}  // namespace vtr::fleet
