#pragma once
// The payloads of the two write messages of a programming run, each exactly 254 upper-case hex
// digits: "B", the fleet personality block, and "D", the network download message.
#include <optional>
#include <string>
#include <string_view>

#include "fleet/fleet-record.h"
#include "network/network-record.h"
#include "program/config-record.h"
#include "record/recorder.h"

namespace vtr::fleet {

constexpr size_t kPayloadDigits = 254;

// mobprog ends the fleet block with the radio's serial: its check byte and its six characters.
constexpr size_t kSerialTextLength = 6;
struct SerialTail {
    int checkByte;
    std::string serial;  // the 6 characters as received
};

// "B": identities, directory, bounds, IBI/GBI, numbers (blanks and dots as "F"), the network file
// name padded with blanks to 8 characters (as character codes), the category, the serial check
// byte (or "00"), the feature byte and the serial (or "000000"); with a tail, as WithSerialTail.
std::string FleetBlock(const FleetRecord& fleet, const network::NetworkRecord& net,
                       std::string_view networkName, const std::optional<SerialTail>& serial);

// The block with the serial tail of the radio: its check byte at digits 245-246 and its serial,
// the 6 characters its image gave, at 249-254. Without 6 characters (none was read) the block
// is returned as it is: a serial the radio did not tell is never sent.
std::string WithSerialTail(std::string block, const SerialTail& tail);

// A payload as the write messages carry it: kPayloadDigits upper-case hex digits.
bool IsPayload(std::string_view payload);

// What the "D" message of each program does differently.
struct NetworkRules {
    bool ponPofCarryDataFeatures;      // mobprog: PON/POF bytes hold fleet value 76's bits
    bool callDiversionGatesFeature41;  // portprog: bit 0 of network value 41 only with diversion
};

// "D": channel words, the network values, the call-feature byte and the configuration values.
std::string NetworkBlock(const network::NetworkRecord& net, const FleetRecord& fleet,
                         const frame::ConfigRecord& config, bool dispatcher,
                         const NetworkRules& rules);

// The bytes of the two blocks that carry bits.
int CategoryByte(const FleetRecord& fleet);
int FeatureByte(const FleetRecord& fleet, const network::NetworkRecord& net);
int CallFeatureByte(const FleetRecord& fleet, const network::NetworkRecord& net,
                    const frame::ConfigRecord& config, bool dispatcher);

}  // namespace vtr::fleet
