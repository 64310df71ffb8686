#pragma once
// The network record: network values 1-41 and channel words 1-32. A channel word holds the
// logical channel number in bits 0-9, a channel attribute in bits 10-13 and the time-shared
// flag in bit 14.
#include <array>
#include <cstdint>

namespace vtr::network {

constexpr int kNetworkValues = 41;
constexpr int kChannelWords = 32;

struct NetworkRecord {
    std::array<int, kNetworkValues + 1> values{};   // index 1..41
    std::array<int, kChannelWords + 1> channels{};  // index 1..32

    int& Value(int n) { return values.at(n); }
    int Value(int n) const { return values.at(n); }
    int& Channel(int n) { return channels.at(n); }
    int Channel(int n) const { return channels.at(n); }
    bool operator==(const NetworkRecord&) const = default;

    // A new record: every value 0 but value 35 (30), every channel word 0.
    static NetworkRecord New() {
        NetworkRecord r;
        r.values[35] = 30;
        return r;
    }
};

}  // namespace vtr::network
