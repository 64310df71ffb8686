// The fleet personality block ("B").
#include "fleet/payloads.h"
#include "text/format.h"

namespace vtr::fleet {

using frame::Hex2;
using frame::Hex4;

// The flags are added, not or-ed, so the category must stay below 16 or it carries into them.
// Category 2 with number 2 on PSTN gives 2 + 64 = 0x42.
int CategoryByte(const FleetRecord& f) {
    int c = f.Value(fv::kCategory);
    // A PSTN number sets bit 7 for number 1 down to bit 4 for number 4.
    for (int i = 1; i <= kNumberTexts; ++i)
        if (f.Value(fv::Kind(i)) == 2) c += 256 >> i;
    return c;
}

int FeatureByte(const FleetRecord& f, const network::NetworkRecord& net) {
    int b = 0;
    if (f.Value(fv::kSdm2) > 0) b |= 1;
    if (f.Value(fv::kRqq) > 0) b |= 2;
    if (f.Value(fv::kFoacsu) > 0) b |= 4;
    if (net.Value(network::nv::kAckbSupport) > 0) b |= 8;  // ACKB support of the network
    if (f.Value(fv::kHighPriority) > 0) b |= 16;
    if (f.Value(fv::kAutoAckb) > 0) b |= 32;
    if (f.Value(fv::kData) > 0) b |= 64;
    // Value 2 sets this on top of bit 6: 1 gives 0x40, 2 gives 0xC0.
    if (f.Value(fv::kData) == 2) b |= 128;  // 9600 baud
    return b;
}

// Lower-case digits fail too. BlockIdent relies on the length check for its fixed offsets.
bool IsPayload(std::string_view payload) {
    return payload.size() == kPayloadDigits &&
           payload.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

std::string FleetBlock(const FleetRecord& f, const network::NetworkRecord& net,
                       std::string_view networkName, const std::optional<SerialTail>& serial) {
    std::string p;
    p.reserve(kPayloadDigits);
    p += Hex2(f.Value(fv::kPrefix)) + Hex4(f.Value(fv::kIdent)) + Hex4(f.Value(fv::kAux));
    for (int g = 0; g < 4; ++g) p += Hex4(f.Value(fv::kGroup1 + g));
    for (int k = 1; k <= 20; ++k)
        p += Hex2(f.Value(fv::DirPrefix(k))) + Hex4(f.Value(fv::DirIdent(k)));
    for (int n = fv::kMin1; n <= fv::kGbi; ++n) p += Hex4(f.Value(n));
    for (int i = 1; i <= kNumberTexts; ++i) {
        std::string digits = FitNumber(f.Number(i));
        frame::BlankToF(digits);
        p += digits;
    }
    std::string name(networkName.substr(0, 8));
    name.resize(8, ' ');
    for (char c : name) p += Hex2(static_cast<unsigned char>(c));
    p += Hex2(CategoryByte(f));
    p += "00";
    p += Hex2(FeatureByte(f, net));
    p += "000000";
    return serial ? WithSerialTail(std::move(p), *serial) : p;
}

std::string WithSerialTail(std::string block, const SerialTail& tail) {
    if (block.size() < kPayloadDigits || tail.serial.size() != kSerialTextLength) return block;
    block.replace(244, 2, Hex2(tail.checkByte));
    block.replace(248, kSerialTextLength, tail.serial);
    return block;
}

}  // namespace vtr::fleet
