// The personality a simulated radio starts with when no state file holds one.
#include "radio/radio.h"

namespace vtr::radio {

namespace {

// Offsets in the personality block (image byte = offset + 2).
constexpr size_t kPrefix = 0, kIdent = 1, kGroups = 5, kDirectory = 13, kLimits = 73;
constexpr size_t kNumbers = 85, kNetName = 113, kCategory = 121, kFeatures = 123;

void Put16(std::vector<uint8_t>& block, size_t at, unsigned value) {
    block[at] = static_cast<uint8_t>(value >> 8);
    block[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// A number of 14 digits, "F" for every unused one, as 7 bytes.
void PutNumber(std::vector<uint8_t>& block, size_t at, std::string digits) {
    digits.resize(14, 'F');
    for (size_t i = 0; i < 7; ++i)
        block[at + i] = static_cast<uint8_t>(HexValue(digits.substr(2 * i, 2)));
}

}  // namespace

RadioState DefaultState(Kind kind) {
    RadioState s;
    s.kind = kind;
    s.serial = kind == Kind::kPortable ? "01E240" : "654321";
    s.texts = {"MPT1327 ", "CH 1-200", "DEMO NET"};
    s.software = kind == Kind::kPortable ? "0207" : "0112";
    std::vector<uint8_t>& b = s.block;
    b[kPrefix] = 100;
    Put16(b, kIdent, 1234);
    for (unsigned g = 0; g < 4; ++g) Put16(b, kGroups + 2 * g, 8001 + g);
    const unsigned directory[][2] = {{100, 1001}, {100, 1002}, {128, 1}};
    for (size_t e = 0; e < 3; ++e) {
        b[kDirectory + 3 * e] = static_cast<uint8_t>(directory[e][0]);
        Put16(b, kDirectory + 3 * e + 1, directory[e][1]);
    }
    const unsigned limits[] = {1000, 1999, 2000, 2999, 20, 200};  // min, max, min, max, IBI, GBI
    for (size_t i = 0; i < 6; ++i) Put16(b, kLimits + 2 * i, limits[i]);
    PutNumber(b, kNumbers, "01234567");
    PutNumber(b, kNumbers + 7, "200");
    PutNumber(b, kNumbers + 14, "");
    PutNumber(b, kNumbers + 21, "");
    const std::string name = "DEMO NET";
    for (size_t i = 0; i < 8; ++i) b[kNetName + i] = static_cast<uint8_t>(name[i]);
    b[kCategory] = 0x81;  // number 1 PSTN, control category 1
    b[kFeatures] = 0x4D;  // data, ACKB, FOACSU, SDM2
    return s;
}

}  // namespace vtr::radio
