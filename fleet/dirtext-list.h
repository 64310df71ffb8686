#pragma once
// The directory text of portprog: the 20 four-character names the radio shows for the 20
// directory entries of its fleet, each right-aligned (blank-padded on the left).
#include <array>
#include <string>
#include <string_view>

namespace vtr::fleet {

constexpr int kDirectoryEntries = 20;

struct DirectoryText {
    std::array<std::string, kDirectoryEntries + 1> entries;  // 1..20

    std::string& Entry(int n) { return entries.at(n); }
    const std::string& Entry(int n) const { return entries.at(n); }
    bool operator==(const DirectoryText&) const = default;

    // DR01 .. DR20.
    static DirectoryText New();
};

// Right-aligned in four characters; only the last four are kept.
std::string RightAlign4(std::string_view text);

// The ".DRT" file: 20 lines of four characters. Each line is read as a text item and aligned
// again. Error 62 for a short file.
std::string FormatDirectoryFile(const DirectoryText& text);
DirectoryText ParseDirectoryFile(std::string_view text);

// After "X": the byte 180, the 20 names (80 characters) and 47 bytes of 255, 128 bytes.
std::string DirectoryTextPayload(const DirectoryText& text);

}  // namespace vtr::fleet
