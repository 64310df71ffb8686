/*
 * Turns a network record into numeric text lines and back. Both directions go through the values
 * first and the channel words second, so the loops here must keep the same order for a saved file
 * to read back correctly.
 */
#include "network/net-file.h"

#include "text/numeric-lines.h"

namespace vtr::network {

NetworkRecord ParseNetworkFile(std::string_view text) {
    NetworkRecord r;
    frame::NumberReader in(text);
    for (int n = 1; n <= kNetworkValues; ++n) r.Value(n) = static_cast<int>(in.NextInt());
    // Channel words are 16-bit; the time-shared flag and attribute keep them within 0-32767.
    for (int n = 1; n <= kChannelWords; ++n) r.Channel(n) = static_cast<int>(in.NextInt());
    return r;
}

std::string FormatNetworkFile(const NetworkRecord& record) {
    std::string out;
    for (int n = 1; n <= kNetworkValues; ++n) out += frame::NumberLine(record.Value(n));
    for (int n = 1; n <= kChannelWords; ++n) out += frame::NumberLine(record.Channel(n));
    return out;
}

}  // namespace vtr::network
