#include "fleet/box-values.h"

#include <cmath>

#include "fleet/box-layout.h"
#include "text/format.h"

namespace vtr::fleet {

std::string BoxText(const FleetRecord& f, int b) {
    const Box& box = BoxLayout()[b];
    const int v = b <= kFleetValues ? f.Value(b) : 0;
    if (b == fv::kData) return v == 1 ? "1200" : (v == 2 ? "9600" : "    ");
    // Values 1-4 show as A-D: 64 + 1 is 65, the code of A.
    if (b == fv::kCategory) return std::string(1, static_cast<char>((64 + v) & 0xFF));
    if (IsKindBox(b)) return v == 0 ? "    " : (v == 1 ? "PABX" : "PSTN");
    if (IsNumberBox(b)) return f.Number(NumberOfBox(b));
    if (IsDirPrefixBox(b) && v == kStatusPrefix) return "ST ";
    return frame::ZeroPad(v, box.length);
}

std::string PrintedNumber(long value) {
    return (value < 0 ? "-" : " ") + frame::NumText(value) + " ";
}

long LeadingNumber(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    double value = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') value = value * 10 + (t[i++] - '0');
    if (i < t.size() && t[i] == '.') {
        double scale = 0.1;
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10)
            value += (t[i] - '0') * scale;
    }
    value = std::nearbyint(value);  // the default rounding: halves to even
    return static_cast<long>(negative ? -value : value);
}

BoxAnswer ReadBoxAnswer(int b, std::string answer, bool statusEntries) {
    if (answer.empty()) answer = "0";
    if (b == fv::kCategory) {
        // An empty answer, by now "0", gives 48 - 64 = -16 here and is refused.
        int v = static_cast<unsigned char>(answer[0]) - 64;
        return {v >= 1 && v <= 4, v, ""};
    }
    if (IsNumberBox(b)) return {true, 0, FitNumber(answer)};
    // Tested before the number is read, since LeadingNumber would turn "S" into 0.
    if (IsDirPrefixBox(b) && statusEntries && answer == "S") return {true, kStatusPrefix, ""};
    const Box& box = BoxLayout()[b];
    long v = LeadingNumber(answer);
    bool valid = v >= box.min && v <= box.max;
    return {valid, valid ? static_cast<int>(v) : 0, ""};
}

}  // namespace vtr::fleet
