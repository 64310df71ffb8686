/*
 * Builds one table per variant that says which labels stand on the read screen and which
 * characters of the reply become which value. Labels and ImageValues generate the parts common to
 * both variants and append the variant's own entries, and Named ties a value to its item and to
 * the places of its labels. A value finds its caption by the exact row and column of a label, so
 * moving a label means changing the places that refer to it as well. The tables are built on the
 * first call of ReadLayoutOf and are shared, unchanged, from then on.
 */
#include "link/read-radio-layout.h"

#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::link {

namespace {

std::string NumberLabel(int n) {
    return frame::SpacePad(n, 2) + " -";
}

// Labels and values both programs show; `mobprog` takes three labels from its messages where
// portprog has them fixed.
struct Shared {
    // ibiGbi is one text holding two captions; the IBI and GBI values refer to the same place and
    // pick their half by part 1 or 2.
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
    // Five rows of four, filled row by row: entry 6 stands at row 13, column 34, and its value
    // five columns further right.
    for (int n = 1; n <= 20; ++n)
        l.push_back({12 + (n - 1) / 4, 19 + 15 * ((n - 1) % 4), 4, 0, NumberLabel(n)});
    // Relies on the message numbers from kAutoAckbLabel to kSdm2Label being consecutive and in
    // screen order: each number gives its own row, from 16 on, where the matching flag value is
    // placed.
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

// The field with what it is and where its labels stand.
ValueField Named(ValueField f, ReadItem item, int index, LabelPlace label, LabelPlace heading = {},
                 int message = 0) {
    // The caller's braces fill only place, position, kind and width. The label is passed before
    // the heading, the reverse of their order in ValueField; swapped arguments would still
    // compile.
    f.item = item;
    f.index = index;
    f.label = label;
    f.heading = heading;
    f.message = message;
    return f;
}

std::vector<ValueField> ImageValues(std::vector<ValueField> own) {
    using K = ValueKind;
    using I = ReadItem;
    std::vector<ValueField> v = {
        Named({4, 16, 2, 4, K::kText}, I::kSoftware, 0, {4, 1}),
        Named({4, 42, 249, 1, K::kCategory}, I::kCategory, 0, {4, 25}),
        Named({6, 18, 6, 2, K::kDecimal, 3}, I::kPrefix, 0, {6, 5}),
        Named({6, 41, 8, 4, K::kDecimal, 4}, I::kIdent, 0, {6, 27}),
        Named({6, 62, 12, 4, K::kDecimalNonZero, 4}, I::kAux, 0, {6, 50}),
        Named({18, 31, 168, 4, K::kDecimal, 4}, I::kIbi, 0, {18, 25, 1}),
        Named({18, 50, 172, 4, K::kDecimal, 4}, I::kGbi, 0, {18, 25, 2}),
    };
    for (size_t n = 1; n <= 4; ++n) {
        int col = 15 * static_cast<int>(n);
        // Four hex digits per group from position 16: group 4 is read at 28 and shown at column
        // 72.
        v.push_back(Named({9, 12 + col, 12 + 4 * n, 4, K::kDecimal, 4}, I::kGroup,
                          static_cast<int>(n), {9, 7 + col}, {8, 43}));
    }
    for (size_t n = 1; n <= 20; ++n) {
        int i = static_cast<int>(n) - 1, row = 12 + i / 4, col = 15 * (i % 4);
        // Six digits per entry from position 32, so entry 20 takes 146 to 151.
        v.push_back(Named({row, 24 + col, 26 + 6 * n, 6, K::kDirectory}, I::kDirectory, i + 1,
                          {row, 19 + col}, {11, 38}));
    }
    for (size_t n = 1; n <= 4; ++n) {
        int i = static_cast<int>(n) - 1, row = 20 + i / 2;
        // The width carries a bit number of the category byte: 7 for the first telephone number
        // down to 4 for the fourth. The numbers take 14 characters each from position 176.
        v.push_back(Named({row, (i % 2) ? 61 : 28, 162 + 14 * n, 14, K::kTelephone, 8 - i - 1},
                          I::kTelephone, i + 1, {row, (i % 2) ? 53 : 20}));
    }
    // The data flag's label stands on mobprog's screen only.
    for (int digit = 2; digit <= 8; ++digit)
        v.push_back(Named({13 + digit, 13, kFlagsPos, 2, K::kFlag, digit}, I::kFlag, digit - 1,
                          {13 + digit, 2}, {}, digit == 2 ? msg::kDataLabel : 0));
    v.insert(v.end(), own.begin(), own.end());
    return v;
}

}  // namespace

const ReadLayout& ReadLayoutOf(frame::Variant variant) {
    // Static, so the returned references stay valid after the call and the vectors are built once.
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
                {Named({4, 66, 5, 6, ValueKind::kSerialHex}, ReadItem::kSerial, 0, {4, 50}),
                 Named({9, 5, 11, 8, ValueKind::kText}, ReadItem::kStandard, 0, {8, 4}),
                 Named({11, 5, 19, 8, ValueKind::kText}, ReadItem::kChannels, 0, {10, 4}),
                 Named({13, 5, 27, 8, ValueKind::kText}, ReadItem::kNetwork, 0, {12, 4})},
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
                ImageValues({
                    Named({4, 66, 254, 6, ValueKind::kText}, ReadItem::kSerial, 0, {4, 50}),
                    Named({11, 3, 232, 16, ValueKind::kHexChars}, ReadItem::kNetwork, 0, {9, 4}),
                    Named({14, 13, kFlagsPos, 2, ValueKind::kDataSpeed}, ReadItem::kDataSpeed, 0,
                          {14, 2}),
                }),
                msg::kReadNoReply,
                true,
            },
    };
    return table[variant];
}

}  // namespace vtr::link
