// Reading the fleet personality block back and finding the first field that differs.
#include "fleet/verify.h"

#include "fleet/payloads.h"
#include "link/link.h"
#include "link/reply-fields.h"

namespace vtr::fleet {

namespace {

constexpr size_t kImageOffset = 5;  // payload digit d stands at reply position 5 + d
// Each of the first three is the first digit of a two-digit byte (243-244, 245-246, 247-248); the
// serial fills the six digits from 249.
constexpr size_t kCategoryDigit = 243, kCheckByteDigit = 245, kFeatureDigit = 247;
constexpr size_t kSerialDigit = 249;

// One field of the block: its first digit (from 1) and its width.
struct Field {
    size_t first, width;
};

// Integer division rounds d down to the start of its field: for d = 18, 11 + (18 - 11) / 4 * 4
// gives 15, so the field is {15, 4}. Each test relies on the ones before it having taken the lower
// digits, so the bounds must stay in ascending order.
Field FieldOf(size_t d) {
    if (d <= 2) return {1, 2};
    if (d <= 10) return {3 + (d - 3) / 4 * 4, 4};  // ident, aux ident
    if (d <= 26) return {11 + (d - 11) / 4 * 4, 4};
    if (d <= 146) {  // directory entry: prefix (2) then ident (4)
        // Digit 146 gives entry 19 and within 5, so the last ident is {143, 4}.
        size_t entry = (d - 27) / 6, within = (d - 27) % 6;
        return within < 2 ? Field{27 + 6 * entry, 2} : Field{29 + 6 * entry, 4};
    }
    if (d <= 170) return {147 + (d - 147) / 4 * 4, 4};
    if (d <= 226) return {171 + (d - 171) / 14 * 14, 14};
    if (d <= 242) return {227, 16};
    // The byte fields start on odd digits: 243 stays 243, and 244 goes back one to 243.
    if (d < kSerialDigit) return {d - (d - 1) % 2, 2};
    return {kSerialDigit, 6};
}

struct BitLabel {
    int mask;
    const char* label;
};

// The parts of the category and the feature byte in the order of the fleet screens.
constexpr BitLabel kCategoryBits[] = {{0x0F, "Cntrl-Cat"},
                                      {0x80, "PSTN/PABX 1"},
                                      {0x40, "PSTN/PABX 2"},
                                      {0x20, "PSTN/PABX 3"},
                                      {0x10, "PSTN/PABX 4"}};
constexpr BitLabel kFeatureBits[] = {{0xC0, "Data"}, {0x20, "Aut ACKB"}, {0x10, "H P RQS"},
                                     {0x08, "ACKB"}, {0x04, "FOACSU"},   {0x02, "RQQ"},
                                     {0x01, "SDM2"}};

// The XOR leaves only the changed bits, and the first row whose mask covers one of them wins: 0x60
// against 0x64 leaves 0x04, "FOACSU". Table order therefore decides when several parts changed.
// Equal bytes, such as the defaults of FieldLabel, give the first label.
template <size_t N>
std::string BitPart(const BitLabel (&parts)[N], int sent, int kept) {
    for (const BitLabel& p : parts)
        if ((sent ^ kept) & p.mask) return p.label;
    return parts[0].label;
}

int HexByte(const std::string& digits) {
    return static_cast<int>(link::ReplyHex(digits, 1, 2));
}

bool Compared(size_t d, bool wholeBlock) {
    if (wholeBlock) return true;
    // The category before the check byte and the feature byte after it are still compared.
    return d != kCheckByteDigit && d != kCheckByteDigit + 1 && d < kSerialDigit;
}

}  // namespace

std::string FieldLabel(size_t d, int sentByte, int keptByte) {
    // Turns a field's first digit into its number, counted from 1: for group 2, (15 - 11) / 4 + 1
    // = 2.
    const auto n = [](size_t first, size_t start, size_t width) {
        return std::to_string((first - start) / width + 1);
    };
    const Field f = FieldOf(d);
    if (d <= 2) return "Prefix";
    if (d <= 6) return "Individual-ID";
    if (d <= 10) return "Aux-Ident";
    if (d <= 26) return "Group " + n(f.first, 11, 4);
    if (d <= 146) {
        // The width is that of a whole entry, 6, so a prefix and its ident get the same number.
        const std::string entry = "Directory " + n(d, 27, 6);
        return entry + (f.width == 2 ? " prefix" : " ident");
    }
    if (d <= 170) {
        static const char* const bounds[] = {"min 1", "max 1", "min 2", "max 2", "IBI", "GBI"};
        return bounds[(f.first - 147) / 4];
    }
    if (d <= 226) return "Tel " + n(f.first, 171, 14);
    if (d <= 242) return "Network name";
    if (d < kCheckByteDigit) return BitPart(kCategoryBits, sentByte, keptByte);
    if (d < kFeatureDigit) return "Serial check byte";
    if (d < kSerialDigit) return BitPart(kFeatureBits, sentByte, keptByte);
    return "Serial No";
}

VerifyResult CompareReadBack(const std::string& payload, const std::string& reply,
                             bool wholeBlock) {
    VerifyResult r;
    r.image = reply;
    if (reply.empty()) return r;
    const std::string kept = link::ReplyText(reply, kImageOffset + 1, kPayloadDigits);
    for (size_t d = 1; d <= payload.size() && d <= kPayloadDigits; ++d) {
        if (!Compared(d, wholeBlock)) continue;
        // A digit that the reply lacks counts as different, so a reply cut after 16 block digits
        // fails at d = 17, inside the field {15, 4}.
        if (d <= kept.size() && kept[d - 1] == payload[d - 1]) continue;
        const Field f = FieldOf(d);
        r.outcome = VerifyOutcome::kDiffers;
        r.sent = payload.substr(f.first - 1, f.width);
        // The guard keeps substr from throwing when the reply ends before this field begins.
        r.kept = f.first <= kept.size() ? kept.substr(f.first - 1, f.width) : "";
        int sentByte = 0, keptByte = 0;
        if (f.first == kCategoryDigit || f.first == kFeatureDigit) {
            sentByte = HexByte(r.sent);
            // Without two digits there is no byte to compare; the complement makes all bits
            // differ, so BitPart names the first part of its table.
            keptByte = r.kept.size() == 2 ? HexByte(r.kept) : ~sentByte;
        }
        r.field = FieldLabel(d, sentByte, keptByte);
        return r;
    }
    r.outcome = VerifyOutcome::kEqual;
    return r;
}

VerifyResult ReadBack(frame::Program& prog, const std::string& payload, bool wholeBlock) {
    link::Link port(prog);
    const frame::Reply reply = port.Exchange('A', "", false);
    port.Close();
    if (reply.Unreadable()) {
        VerifyResult r;
        r.outcome = VerifyOutcome::kUnreadable;
        r.image = reply.bytes;
        return r;
    }
    return CompareReadBack(payload, reply.bytes, wholeBlock);
}

std::string ReadBackDiffersText(const VerifyResult& result) {
    // The field is filled in only for kDiffers; with another outcome the text would end after the
    // dash.
    return "Read-back differs - " + result.field;
}

}  // namespace vtr::fleet
