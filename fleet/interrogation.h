#pragma once
// What the programming run takes from the interrogation reply (positions counted from 1).
#include <string>

namespace vtr::fleet {

struct RadioIdentity {
    std::string version;  // software version (mobprog: positions 2-5); empty when not told
    std::string serial;   // the serial number text
    int checkByte = 0;    // MPT1343 check bits of the serial (mobprog)
};

// portprog, from the identity reply: unless position 5 holds "F", the serial number at 5-10
// (hex) as six decimal digits, the last six kept; with "F" the previous serial stays.
RadioIdentity PortableIdentity(const std::string& reply, const RadioIdentity& previous);
// mobprog, from the personality image: version at 2-5, serial text at 254-259 as received,
// and its check bits (manufacturer by the version's first character, model 1).
RadioIdentity MobileIdentity(const std::string& reply, const RadioIdentity& previous);

}  // namespace vtr::fleet
