#pragma once
// The network record: network values 1-41 and channel words 1-32. A channel word holds the
// logical channel number in bits 0-9, a channel attribute in bits 10-13 and the time-shared
// flag in bit 14.
#include <array>
#include <cstdint>

namespace vtr::network {

constexpr int kNetworkValues = 41;
constexpr int kChannelWords = 32;

// Network values by meaning, in the order of the parameter screen.
namespace nv {
// The eight access authorisation data entries: a leading hexadecimal digit of kind (1 zone,
// 2 area, 3 full) and three of data.
constexpr int kAccessAuth1 = 1, kAccessAuth2 = 2, kAccessAuth3 = 3, kAccessAuth4 = 4;
constexpr int kAccessAuth5 = 5, kAccessAuth6 = 6, kAccessAuth7 = 7, kAccessAuth8 = 8;
constexpr int kNational = 9;     // 1 national network, 0 regional
constexpr int kZoneLength = 10;  // LZ, bits
constexpr int kAreaLength = 11;  // LA, bits
constexpr int kNetIdent = 12;    // NET/OPID
constexpr int kLowestChannel = 13, kHighestChannel = 14, kSuppressHunt = 15, kHomeArea = 16;
constexpr int kFallbackChannel = 17, kFallbackSystem = 18, kHomeZone = 19;
constexpr int kNc1 = 20, kNc2 = 21, kNx1 = 22, kNx2 = 23, kNz1 = 24, kNz2 = 25;
constexpr int kAckbSupport = 26;
constexpr int kRqqSdm2 = 27;  // 0 neither, 1 RQQ, 2 RQQ and SDM2
constexpr int kHighPriority = 28, kFoacsu = 29, kSite3Length = 30, kPons = 31, kPofs = 32;
constexpr int kCarrierSample = 33;
constexpr int kTrafficTimeout = 34;  // coded as a call time
constexpr int kTjFurtherSignalling = 35, kTnInactivity = 36, kTsLeaveControl = 37;
constexpr int kTtItemDuration = 38, kTcRandomAccess = 39, kPabxExtension = 40;
constexpr int kSystemFeature = 41;  // feature bits, below
}  // namespace nv

// Bits of nv::kSystemFeature the system itself uses.
constexpr int kCallDiversionFeature = 0x01;  // portprog: call diversion may be enabled per fleet
constexpr int kMasterChannelFeature = 0x80;  // attributes from a master channel data file

struct NetworkRecord {
    std::array<int, kNetworkValues + 1> values{};   // index 1..41
    std::array<int, kChannelWords + 1> channels{};  // index 1..32

    int& Value(int n) { return values.at(n); }
    int Value(int n) const { return values.at(n); }
    int& Channel(int n) { return channels.at(n); }
    int Channel(int n) const { return channels.at(n); }
    bool operator==(const NetworkRecord&) const = default;

    // A new record: every value 0 but TJ (30), every channel word 0.
    static NetworkRecord New() {
        NetworkRecord r;
        r.values[nv::kTjFurtherSignalling] = 30;
        return r;
    }
};

}  // namespace vtr::network
