#pragma once
// The 63 input boxes of the box screen and the arrow steps between them. Box b edits fleet
// value b, except boxes 57, 59, 61 and 63, which edit number texts 1-4.
#include <array>

namespace vtr::fleet {

constexpr int kBoxes = 63;

enum BoxKind : int {
    kBoxText = 4,    // any printable character, upper-cased
    kBoxDigits = 5,  // 0-9
};

struct Box {
    int row, col;  // of the first character
    int length;    // characters that can be typed
    int kind;      // BoxKind
    int min, max;
};

struct BoxStep {
    int down, up;
};

// Index 1..63.
const std::array<Box, kBoxes + 1>& BoxLayout();
const std::array<BoxStep, kBoxes + 1>& BoxSteps();

// Boxes by role.
constexpr bool IsDirPrefixBox(int b) {
    return b >= 10 && b <= 48 && b % 2 == 0;
}
constexpr bool IsKindBox(int b) {
    return b == 56 || b == 58 || b == 60 || b == 62;
}
constexpr bool IsNumberBox(int b) {
    return b == 57 || b == 59 || b == 61 || b == 63;
}
constexpr int NumberOfBox(int b) {
    return (b - 55) / 2;
}  // number text 1-4 of boxes 56-63

// One step from box b: wraps above 63 to 1 and below 1 to 63.
constexpr int WrapBox(int b) {
    return b > kBoxes ? 1 : (b < 1 ? kBoxes : b);
}

}  // namespace vtr::fleet
