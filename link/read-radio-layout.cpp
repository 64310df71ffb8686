#include "link/read-radio-layout.h"

#include "frame/format.h"
#include "frame/message-ids.h"

namespace vtr::link {

namespace {

std::string NumberLabel(int n) {
    return frame::SpacePad(n, 2) + " -";
}

// Labels and values both programs show; `mobprog` takes three labels from its messages where
// portprog has them fixed.
struct Shared {
    ScreenLabel directory, ibiGbi;
    int telMessage;  // 0: the fixed "Tel "
};

std::vector<ScreenLabel> Labels(const Shared& s, std::vector<ScreenLabel> own) {
    std::vector<ScreenLabel> l = {{4, 1, 3, msg::kSoftwareLabel, ""},
                                  {4, 25, 3, msg::kCategoryLabel, ""},
                                  {4, 50, 3, msg::kSerialLabel, ""},
                                  {6, 5, 4, msg::kPrefixLabel, ""},
                                  {6, 27, 4, msg::kIdentLabel, ""},
                                  {6, 50, 4, msg::kAuxLabel, ""},
                                  {8, 43, 4, msg::kGroupsLabel, ""},
                                  s.directory,
                                  s.ibiGbi};
    for (int n = 1; n <= 4; ++n) l.push_back({9, 7 + 15 * n, 4, 0, NumberLabel(n)});
    for (int n = 1; n <= 20; ++n)
        l.push_back({12 + (n - 1) / 4, 19 + 15 * ((n - 1) % 4), 4, 0, NumberLabel(n)});
    for (int m = msg::kAutoAckbLabel; m <= msg::kSdm2Label; ++m)
        l.push_back({16 + m - msg::kAutoAckbLabel, 2, 4, m, ""});
    for (int n = 1; n <= 4; ++n) {
        int row = 20 + (n - 1) / 2, col = (n % 2) ? 20 : 53;
        // "Tel " (or its message), then n and " -" straight after it.
        l.push_back(
            {row, col, 4, s.telMessage, (s.telMessage ? "" : "Tel ") + std::to_string(n) + " -"});
    }
    l.insert(l.end(), own.begin(), own.end());
    return l;
}

std::vector<ValueField> ImageValues(std::vector<ValueField> own) {
    using K = ValueKind;
    std::vector<ValueField> v = {
        {4, 16, 2, 4, K::kText},
        {4, 42, 249, 1, K::kCategory},
        {6, 18, 6, 2, K::kDecimal, 3},
        {6, 41, 8, 4, K::kDecimal, 4},
        {6, 62, 12, 4, K::kDecimalNonZero, 4},
        {18, 31, 168, 4, K::kDecimal, 4},
        {18, 50, 172, 4, K::kDecimal, 4},
    };
    for (size_t n = 1; n <= 4; ++n)
        v.push_back({9, 12 + 15 * static_cast<int>(n), 12 + 4 * n, 4, K::kDecimal, 4});
    for (size_t n = 1; n <= 20; ++n) {
        int i = static_cast<int>(n) - 1;
        v.push_back({12 + i / 4, 24 + 15 * (i % 4), 26 + 6 * n, 6, K::kDirectory});
    }
    for (size_t n = 1; n <= 4; ++n) {
        int i = static_cast<int>(n) - 1;
        v.push_back({20 + i / 2, (i % 2) ? 61 : 28, 162 + 14 * n, 14, K::kTelephone, 8 - i - 1});
    }
    for (int digit = 2; digit <= 8; ++digit)
        v.push_back({13 + digit, 13, kFlagsPos, 2, K::kFlag, digit});
    v.insert(v.end(), own.begin(), own.end());
    return v;
}

}  // namespace

const ReadLayout& ReadLayoutOf(frame::Variant variant) {
    static const frame::PerVariant<ReadLayout> table{
        .portable =
            {
                'R',
                true,
                {2, 7, 12, 7},
                Labels({{11, 38, 4, 0, "DIRECTORY IDENTS"},
                        {18, 25, 4, 0, "IBI -              GBI -"},
                        0},
                       {{8, 4, 3, msg::kStandardLabel, ""},
                        {10, 4, 3, msg::kChannelsLabel, ""},
                        {12, 4, 3, msg::kNetworkTextLabel, ""}}),
                {{4, 66, 5, 6, ValueKind::kSerialHex},
                 {9, 5, 11, 8, ValueKind::kText},
                 {11, 5, 19, 8, ValueKind::kText},
                 {13, 5, 27, 8, ValueKind::kText}},
                ImageValues({}),
                msg::kNoReply,
                false,
            },
        .mobile =
            {
                'A',
                false,
                {1, 8, 12, 4},
                Labels({{11, 38, 4, msg::kDirectoryLabel, ""},
                        {18, 25, 4, msg::kIbiGbiLabel, ""},
                        msg::kTelLabel},
                       {{9, 4, 3, msg::kNetworkLabel, ""},
                        {14, 2, 4, msg::kBaudLabel, ""},
                        {15, 2, 4, msg::kDataLabel, ""}}),
                {},
                ImageValues({{4, 66, 254, 6, ValueKind::kText},
                             {11, 3, 232, 16, ValueKind::kHexChars},
                             {14, 13, kFlagsPos, 2, ValueKind::kDataSpeed}}),
                msg::kReadNoReply,
                true,
            },
    };
    return table[variant];
}

}  // namespace vtr::link
