// The modes' command line: a mode's values, its options in any order, and every refusal.
#include "cli/cli-args.h"

#include <gtest/gtest.h>

namespace vtr::cli {
namespace {

// Two options that take a value and one that does not, so both branches of the option loop are
// reached.
const std::vector<OptionRule> kOptions = {{"--port", true}, {"--ident", true}, {"--yes", false}};

TEST(CliArgs, ValuesAndOptionsInAnyOrder) {
    std::string why;
    auto a = ParseCliArgs({"--download", "C", "CHAN", "--yes", "--port", "COM2"}, 2, kOptions, why);
    // ASSERT leaves the test here on a refusal, as the lines below dereference the result.
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->mode, "--download");
    EXPECT_EQ(a->values, (std::vector<std::string>{"C", "CHAN"}));
    EXPECT_TRUE(a->Has("--yes"));
    EXPECT_EQ(a->Value("--port"), "COM2");
    EXPECT_EQ(a->Value("--ident"), std::nullopt);
}

TEST(CliArgs, Refusals) {
    struct Case {
        std::vector<std::string> args;
        int values;
        std::string why;
    };
    // The list type is spelled out because nested braces alone give the loop no element type to
    // deduce.
    for (const Case& c : std::initializer_list<Case>{
             {{"--download", "C"}, 2, "--download needs 2 values"},
             {{"--download", "C", "--yes"}, 2, "--download needs 2 values"},
             {{"--read", "--fast"}, 0, "unknown option '--fast' for --read"},
             {{"--read", "extra"}, 0, "unexpected argument 'extra' for --read"},
             {{"--read", "--port"}, 0, "--port needs a value"},
             {{"--read", "--port", "--yes"}, 0, "--port needs a value"},
             {{"--read", "--yes", "--yes"}, 0, "--yes given twice"},
         }) {
        std::string why;
        EXPECT_FALSE(ParseCliArgs(c.args, c.values, kOptions, why)) << c.why;
        // Comparing the whole text also pins which check refused: "--port --yes" must fail for the
        // missing value although --yes is itself allowed.
        EXPECT_EQ(why, c.why);
    }
}

TEST(CliArgs, ComPorts) {
    EXPECT_EQ(ParseComPort("COM1"), 1);
    EXPECT_EQ(ParseComPort("com4"), 4);
    // COM0 and COM5 fail on the digit, the others on their length, which must be exactly four.
    for (const char* bad : {"COM0", "COM5", "COM", "COM12", "/dev/ttyS0", ""})
        EXPECT_EQ(ParseComPort(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vtr::cli
