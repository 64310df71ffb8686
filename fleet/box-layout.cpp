/*
 * Builds two tables indexed by box number, 1 to 63: one gives each box its place, width, type and
 * range, the other a pair of steps. Entry 0 stays zeroed so that a box number is its own index.
 * Callers share one const copy of each.
 */
#include "fleet/box-layout.h"

namespace vtr::fleet {

namespace {

// Directory entries: four to a row on rows 8-12, prefix then ident.
constexpr int kDirPrefixCols[4] = {9, 29, 49, 69};
constexpr int kDirIdentCols[4] = {14, 34, 54, 74};

std::array<Box, kBoxes + 1> MakeLayout() {
    std::array<Box, kBoxes + 1> t{};
    t[1] = {4, 12, 3, kBoxDigits, 0, 127};
    t[2] = {4, 32, 4, kBoxDigits, 1, 8100};
    t[3] = {4, 42, 4, kBoxDigits, 0, 1};
    t[4] = {4, 52, 4, kBoxDigits, 0, 8190};
    t[5] = {4, 72, 1, kBoxText, 1, 4};
    const int groupCols[4] = {12, 32, 52, 68};
    for (int i = 0; i < 4; ++i) t[6 + i] = {6, groupCols[i], 4, kBoxDigits, 0, 8100};
    for (int k = 1; k <= 20; ++k) {
        int row = 8 + (k - 1) / 4, slot = (k - 1) % 4;
        // Entry k owns boxes 8 + 2k and 9 + 2k, so the twenty entries fill 10 to 49. For k = 6
        // that is boxes 20 and 21 on row 9, at columns 29 and 34.
        t[8 + 2 * k] = {row, kDirPrefixCols[slot], 3, kBoxText, 0, 127};
        t[9 + 2 * k] = {row, kDirIdentCols[slot], 4, kBoxDigits, 0, 8190};
    }
    const int boundCols[4] = {14, 34, 54, 74};
    for (int i = 0; i < 4; ++i) t[50 + i] = {14, boundCols[i], 4, kBoxDigits, 1, 8190};
    t[54] = {16, 14, 4, kBoxDigits, 0, 8190};
    t[55] = {16, 34, 4, kBoxDigits, 0, 8190};
    // Telephone numbers: the kind box, then the number box (its range is not used).
    const int numRows[4] = {18, 18, 19, 19}, kindCols[4] = {16, 56, 16, 56};
    for (int i = 0; i < 4; ++i) {
        // The pairs fill boxes 56 to 63; i = 2 gives 60 and 61 on row 19, at columns 16 and 22.
        t[56 + 2 * i] = {numRows[i], kindCols[i], 4, kBoxDigits, 0, 2};
        t[57 + 2 * i] = {numRows[i], kindCols[i] + 6, 14, kBoxDigits, 0, 8190};
    }
    return t;
}

std::array<BoxStep, kBoxes + 1> MakeSteps() {
    std::array<BoxStep, kBoxes + 1> s{};
    const BoxStep first[] = {{5, 4}, {5, 4}, {5, 4}, {4, 4}, {4, 4}, {5, 5}, {6, 5}, {7, 4},
                             {8, 4}, {8, 4}, {8, 5}, {8, 5}, {8, 6}, {8, 6}, {8, 7}, {8, 7}};
    for (int b = 1; b <= 16; ++b) s[b] = first[b - 1];
    for (int b = 17; b <= 42; ++b) s[b] = {8, 8};
    const BoxStep last[] = {{7, 8}, {7, 8}, {6, 8}, {6, 8}, {5, 8}, {5, 8}, {4, 8},
                            {4, 7}, {4, 6}, {6, 5}, {6, 4}, {2, 4}, {2, 4}, {4, 2},
                            {4, 2}, {4, 6}, {4, 6}, {4, 4}, {4, 4}, {4, 4}, {4, 4}};
    // The list starts at box 43 and must hold 21 entries; the bounds of all three loops are
    // written by hand and have to change with the lists.
    for (int b = 43; b <= 63; ++b) s[b] = last[b - 43];
    return s;
}

}  // namespace

const std::array<Box, kBoxes + 1>& BoxLayout() {
    // Built on the first call, so it is ready even for another file's static initialiser.
    static const auto table = MakeLayout();
    return table;
}

const std::array<BoxStep, kBoxes + 1>& BoxSteps() {
    static const auto table = MakeSteps();
    return table;
}

}  // namespace vtr::fleet
