// The network download message ("D").
#include <cmath>

#include "fleet/payloads.h"
#include "frame/format.h"

namespace vtr::fleet {

using frame::Hex2;
using frame::Hex4;

int CallFeatureByte(const FleetRecord& f, const network::NetworkRecord& net,
                    const frame::ConfigRecord& config, bool dispatcher) {
    int b = 0;
    if (net.Value(15) > 0) b |= 128;  // suppress comprehensive hunt
    if (net.Value(40) > 0) b |= 64;   // PABX extension
    if (dispatcher) b |= 32;
    if (f.Value(fv::kLargeFleet) > 0) b |= 16;
    if (f.Value(fv::kPttCall) > 0) b |= 8;
    if (f.Value(fv::kSmallFleet) > 0 || f.Value(fv::kLargeFleet) > 0) b |= 4;
    if (config.Value(2) > 0) b |= 2;
    if (f.Value(fv::kNoDirMenu) > 0) b |= 1;
    return b;
}

std::string NetworkBlock(const network::NetworkRecord& net, const FleetRecord& f,
                         const frame::ConfigRecord& config, bool dispatcher,
                         const NetworkRules& rules) {
    std::string p;
    p.reserve(kPayloadDigits);
    for (int c = 1; c <= network::kChannelWords; ++c) p += Hex4(net.Channel(c));
    for (int n = 1; n <= 8; ++n) p += Hex4(net.Value(n));  // access authorisation data
    p += Hex2(net.Value(10)) + Hex2(net.Value(11));
    p += Hex2(net.Value(12) + (net.Value(9) > 0 ? 128 : 0));  // NET/OPID, national in bit 7
    p += Hex4(net.Value(13)) + Hex4(net.Value(14));
    for (int n = 16; n <= 19; ++n) p += Hex4(net.Value(n));
    for (int n = 20; n <= 25; ++n) p += Hex2(net.Value(n));
    p += Hex2(net.Value(30));
    if (rules.ponPofCarryDataFeatures) {
        const int features = f.Value(fv::kDataFeatures);
        p += Hex2(((features & 0x1F00) / 32) | net.Value(31));
        p += Hex2(((features & 31) * 8) | net.Value(32));
    } else {
        p += Hex2(net.Value(31)) + Hex2(net.Value(32));
    }
    for (int n = 33; n <= 39; ++n) p += Hex2(net.Value(n));
    int system = net.Value(41);
    if (rules.callDiversionGatesFeature41 && f.Value(fv::kCallDiversion) <= 0) system &= ~1;
    p += Hex2(system);
    p += Hex2(CallFeatureByte(f, net, config, dispatcher));
    p += Hex2(config.Value(1)) + Hex2(config.Value(3));
    int v4 = config.Value(4) & 31;
    if (f.Value(fv::kSst) > 0) v4 += 128;
    if (f.Value(fv::kRinging) > 0) v4 += 64;
    if (f.Value(fv::kOffset) > 0) v4 += 32;
    p += Hex2(v4);
    p += Hex2(config.Value(5));
    p += Hex2(static_cast<int>(std::lround(config.Value(6) / 103.0)));
    for (int n = 7; n <= 13; ++n) p += Hex2(config.Value(n));
    p += Hex4(config.Value(14));
    return p;
}

}  // namespace vtr::fleet
