// The demo's sample files, made as vtrsamples makes them: the P option of both programmers
// programs the radio with them at the first try, and a second writing keeps what is there.
#include <gtest/gtest.h>

#include "fleet/fleet-file.h"
#include "network/net-file.h"
#include "samples/sample-files.h"
#include "tests/scenario/fleet_fixture.h"

namespace vtr::test {
namespace {

TEST(SampleFiles, ProgramTheRadioAtOnce) {
    for (bool mobile : {false, true}) {
        FleetFixture b(mobile);
        samples::WriteSampleFiles(b.s.files);
        b.s.Run("PDEMO\rDEMO\rN" + std::string("PY") + "N" + "N");
        EXPECT_TRUE(b.s.Seen(20, 18, "Existing Parameters - DEMO")) << mobile;
        EXPECT_FALSE(b.s.Seen(24, 1, "MISTAKE")) << mobile << "\n" << b.s.Dump();
        EXPECT_EQ(b.Letters(), mobile ? "ABDA" : "RBDA");
        EXPECT_TRUE(b.s.Seen(23, 2, "That sent O-K - Program Another [Y/N]")) << b.s.Dump();
        // The radio holds the sample fleet (prefix 20, ident 101) and the sample network.
        const auto& block = b.radio.State().block;
        EXPECT_EQ(block.at(0), 20);
        EXPECT_EQ(block.at(1) * 256 + block.at(2), 101);
        const auto& net = b.radio.State().network;
        ASSERT_EQ(net.size(), 127u);
        EXPECT_EQ(net[0] * 256 + net[1], 100);  // channel word 1
        EXPECT_TRUE(b.OnMainScreen()) << b.s.Dump();
    }
}

TEST(SampleFiles, ReadBackAndAreNotWrittenOverAgain) {
    FleetFixture b(false);
    std::vector<std::string> told = samples::WriteSampleFiles(b.s.files);
    EXPECT_EQ(told, (std::vector<std::string>{"DEMO.NET written", "DEMO.FLE written"}));
    for (const samples::SampleFile& f : samples::SampleFiles())
        EXPECT_EQ(b.s.ReadFile(f.name), f.contents);
    // Each reads back through the readers of the options and is written again the same.
    network::NetworkRecord net = network::ParseNetworkFile(b.s.ReadFile("DEMO.NET"));
    EXPECT_EQ(network::FormatNetworkFile(net), b.s.ReadFile("DEMO.NET"));
    fleet::FleetRecord fleet = fleet::ParseFleetFile(b.s.ReadFile("DEMO.FLE"));
    EXPECT_EQ(fleet::FormatFleetFile(fleet), b.s.ReadFile("DEMO.FLE"));

    b.s.WriteFile("DEMO.FLE", "an edited fleet");
    told = samples::WriteSampleFiles(b.s.files);
    EXPECT_EQ(told, (std::vector<std::string>{"DEMO.NET kept (already there)",
                                              "DEMO.FLE kept (already there)"}));
    EXPECT_EQ(b.s.ReadFile("DEMO.FLE"), "an edited fleet");
}

}  // namespace
}  // namespace vtr::test
