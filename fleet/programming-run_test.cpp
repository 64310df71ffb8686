#include "fleet/programming-run.h"

#include <gtest/gtest.h>

namespace vtr::fleet {
namespace {

// A run sends the block it was given with the connected radio's serial tail put in: the same
// block as one built with that tail, whatever the serial's length.
TEST(SerialTail, PutIntoABlockBuiltWithoutOneGivesTheBlockBuiltWithIt) {
    FleetRecord fleet = FleetRecord::New();
    fleet.Value(1) = 5;
    fleet.Value(2) = 1234;
    const network::NetworkRecord net = network::NetworkRecord::New();
    const std::string plain = FleetBlock(fleet, net, "CHAN", std::nullopt);
    for (const SerialTail& tail : {SerialTail{0xA7, "123456"}, SerialTail{0x05, "12"},
                                   SerialTail{0xFF, "ABCDEFGH"}, SerialTail{0, ""}}) {
        SCOPED_TRACE(tail.serial);
        EXPECT_EQ(WithSerialTail(plain, tail), FleetBlock(fleet, net, "CHAN", tail));
    }
}

}  // namespace
}  // namespace vtr::fleet
