/*
 * Both functions walk the 80 values and then the 4 number texts in the same order, since position
 * alone tells which item is which.
 */
#include "fleet/fleet-file.h"

#include "text/numeric-lines.h"
#include "text/text-items.h"

namespace vtr::fleet {

FleetRecord ParseFleetFile(std::string_view text) {
    FleetRecord r;
    frame::NumberReader in(text);
    for (int n = 1; n <= kFleetValues; ++n) r.Value(n) = static_cast<int>(in.NextInt());
    // Read as text, so that leading zeros and the 14 dots survive.
    for (int i = 1; i <= kNumberTexts; ++i) r.Number(i) = FitNumber(in.NextText());
    return r;
}

std::string FormatFleetFile(const FleetRecord& record) {
    std::string out;
    for (int n = 1; n <= kFleetValues; ++n) out += frame::NumberLine(record.Value(n));
    for (int i = 1; i <= kNumberTexts; ++i) out += frame::QuotedLineText(record.Number(i)) + "\r\n";
    return out;
}

}  // namespace vtr::fleet
