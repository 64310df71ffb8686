/*
 * Checks the text form of the network record from three sides: the exact bytes written for a new
 * record, a round trip together with loosely separated input, and the error number raised for each
 * kind of damaged text.
 */
#include "network/net-file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace vtr::network {
namespace {

TEST(NetworkFile, NewRecordWrittenByteExact) {
    std::string text = FormatNetworkFile(NetworkRecord::New());
    std::string expected;
    for (int n = 1; n <= 73; ++n) expected += n == 35 ? " 30 \r\n" : " 0 \r\n";
    EXPECT_EQ(text, expected);
}

TEST(NetworkFile, RoundTripAndTolerantReading) {
    NetworkRecord r = NetworkRecord::New();
    r.Value(12) = 127;
    // Neither direction applies the editor's limits, so -5 must survive although value 41 starts
    // at 0.
    r.Value(41) = -5;
    // 16396 is 0x400C: the time-shared flag with channel number 12.
    r.Channel(3) = 16396;
    EXPECT_EQ(ParseNetworkFile(FormatNetworkFile(r)).values, r.values);
    EXPECT_EQ(ParseNetworkFile(FormatNetworkFile(r)).channels, r.channels);
    EXPECT_NE(FormatNetworkFile(r).find("-5 \r\n"), std::string::npos);

    // Blanks, commas and bare line feeds separate numbers too; anything after 73 is not read.
    std::string loose;
    for (int n = 1; n <= 73; ++n) loose += std::to_string(n) + (n % 3 ? "," : "\n   ");
    loose += "garbage after the record";
    NetworkRecord p = ParseNetworkFile(loose);
    EXPECT_EQ(p.Value(1), 1);
    EXPECT_EQ(p.Value(41), 41);
    // Channel word 32 is number 41 + 32 = 73, the last one read before the garbage.
    EXPECT_EQ(p.Channel(32), 73);
}

TEST(NetworkFile, DamagedFilesRaiseTheirErrors) {
    struct Case {
        std::string text;
        int error;
    };
    std::string seventy2;
    // One number short of a full record, so the error comes only at the last channel word.
    for (int n = 1; n <= 72; ++n) seventy2 += " 1 \r\n";
    for (const Case& c :
         {Case{"", kInputPastEnd}, Case{seventy2, kInputPastEnd},
          Case{" 1 \r\n ABC \r\n", kTypeMismatch}, Case{" 99999 \r\n", kOverflow}}) {
        try {
            ParseNetworkFile(c.text);
            ADD_FAILURE() << "no error for " << c.text.substr(0, 20);
        } catch (const RunError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

}  // namespace
}  // namespace vtr::network
