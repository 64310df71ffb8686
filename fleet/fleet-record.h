#pragma once
// One fleet (one customer): 80 signed 16-bit fleet values and four telephone number texts of
// exactly 14 characters. A number not in use is 14 dots; a used one its digits followed by
// blanks.
#include <array>
#include <string>

namespace vtr::fleet {

constexpr int kFleetValues = 80;
constexpr int kNumberTexts = 4;
constexpr int kNumberLength = 14;
extern const std::string kUnusedNumber;  // ".............."

// Fleet values by meaning (the box of the box screen that edits each is the same number up to 63).
namespace fv {
constexpr int kPrefix = 1, kIdent = 2, kData = 3, kAux = 4, kCategory = 5, kGroup1 = 6;
constexpr int kMin1 = 50, kMax1 = 51, kMin2 = 52, kMax2 = 53, kIbi = 54, kGbi = 55;
constexpr int kKind1 = 56;  // kinds of numbers 1-4 at 56, 58, 60, 62 (0 none, 1 PABX, 2 PSTN)
constexpr int kAutoAckb = 64, kRqq = 65, kSdm2 = 66, kHighPriority = 67, kFoacsu = 68;
constexpr int kSmallFleet = 69, kLargeFleet = 70, kPttCall = 71, kNoDirMenu = 72, kSst = 73;
constexpr int kRinging = 74, kOffset = 75, kDataFeatures = 76, kCallDiversion = 77;
// Directory entry k (1-20): prefix and ident.
constexpr int DirPrefix(int k) {
    return 8 + 2 * k;
}
constexpr int DirIdent(int k) {
    return 9 + 2 * k;
}
constexpr int Kind(int number) {
    return 54 + 2 * number;
}
}  // namespace fv

constexpr int kStatusPrefix = 128;  // a directory prefix of 128 is a status entry ("ST")

struct FleetRecord {
    std::array<int, kFleetValues + 1> values{};         // index 1..80, each within 16 signed bits
    std::array<std::string, kNumberTexts + 1> numbers;  // index 1..4

    int& Value(int n) { return values.at(n); }
    int Value(int n) const { return values.at(n); }
    std::string& Number(int n) { return numbers.at(n); }
    const std::string& Number(int n) const { return numbers.at(n); }

    // Category A, bounds 1/8100 and 1/1, four unused numbers, every other value 0.
    static FleetRecord New();
    bool operator==(const FleetRecord&) const = default;
};

// A number text as held: cut or padded with blanks to 14 characters.
std::string FitNumber(const std::string& text);

}  // namespace vtr::fleet
