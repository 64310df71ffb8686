#pragma once
// Rounding as the terminal's counters and progress bar do it.

namespace vtr::engterm {

// num / den brought to the nearest integer, halves to the even neighbour (num >= 0, den > 0).
constexpr int RoundHalfEven(int num, int den) {
    int q = num / den;
    int r2 = 2 * (num % den);
    if (r2 > den || (r2 == den && q % 2 == 1)) ++q;
    return q;
}

}  // namespace vtr::engterm
