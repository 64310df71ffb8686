// The network download message ("D").
#include <cmath>

#include "fleet/payloads.h"
#include "text/format.h"

namespace vtr::fleet {

using frame::Hex2;
using frame::Hex4;
namespace nv = network::nv;
namespace cv = frame::cv;

int CallFeatureByte(const FleetRecord& f, const network::NetworkRecord& net,
                    const frame::ConfigRecord& config, bool dispatcher) {
    int b = 0;
    if (net.Value(nv::kSuppressHunt) > 0) b |= 128;
    if (net.Value(nv::kPabxExtension) > 0) b |= 64;
    if (dispatcher) b |= 32;
    if (f.Value(fv::kLargeFleet) > 0) b |= 16;
    if (f.Value(fv::kPttCall) > 0) b |= 8;
    if (f.Value(fv::kSmallFleet) > 0 || f.Value(fv::kLargeFleet) > 0) b |= 4;
    if (config.Value(cv::kCallFeature) > 0) b |= 2;
    if (f.Value(fv::kNoDirMenu) > 0) b |= 1;
    return b;
}

std::string NetworkBlock(const network::NetworkRecord& net, const FleetRecord& f,
                         const frame::ConfigRecord& config, bool dispatcher,
                         const NetworkRules& rules) {
    std::string p;
    p.reserve(kPayloadDigits);
    for (int c = 1; c <= network::kChannelWords; ++c) p += Hex4(net.Channel(c));
    for (int n = nv::kAccessAuth1; n <= nv::kAccessAuth8; ++n) p += Hex4(net.Value(n));
    p += Hex2(net.Value(nv::kZoneLength)) + Hex2(net.Value(nv::kAreaLength));
    // NET/OPID, national in bit 7
    p += Hex2(net.Value(nv::kNetIdent) + (net.Value(nv::kNational) > 0 ? 128 : 0));
    p += Hex4(net.Value(nv::kLowestChannel)) + Hex4(net.Value(nv::kHighestChannel));
    // home area, fall-back channel and system, home zone
    for (int n = nv::kHomeArea; n <= nv::kHomeZone; ++n) p += Hex4(net.Value(n));
    for (int n = nv::kNc1; n <= nv::kNz2; ++n) p += Hex2(net.Value(n));
    p += Hex2(net.Value(nv::kSite3Length));
    if (rules.ponPofCarryDataFeatures) {
        const int features = f.Value(fv::kDataFeatures);
        p += Hex2(((features & 0x1F00) / 32) | net.Value(nv::kPons));
        p += Hex2(((features & 31) * 8) | net.Value(nv::kPofs));
    } else {
        p += Hex2(net.Value(nv::kPons)) + Hex2(net.Value(nv::kPofs));
    }
    // carrier sample, then the timers
    for (int n = nv::kCarrierSample; n <= nv::kTcRandomAccess; ++n) p += Hex2(net.Value(n));
    int system = net.Value(nv::kSystemFeature);
    if (rules.callDiversionGatesFeature41 && f.Value(fv::kCallDiversion) <= 0)
        system &= ~network::kCallDiversionFeature;
    p += Hex2(system);
    p += Hex2(CallFeatureByte(f, net, config, dispatcher));
    p += Hex2(config.Value(cv::kTailByte1)) + Hex2(config.Value(cv::kTailByte3));
    int v4 = config.Value(cv::kFlagsLowBits) & 31;
    if (f.Value(fv::kSst) > 0) v4 += 128;
    if (f.Value(fv::kRinging) > 0) v4 += 64;
    if (f.Value(fv::kOffset) > 0) v4 += 32;
    p += Hex2(v4);
    p += Hex2(config.Value(cv::kTailByte5));
    p += Hex2(static_cast<int>(std::lround(config.Value(cv::kPer103) / 103.0)));
    for (int n = cv::kTailBytesFirst; n <= cv::kTailBytesLast; ++n) p += Hex2(config.Value(n));
    p += Hex4(config.Value(cv::kTailWord));
    return p;
}

}  // namespace vtr::fleet
