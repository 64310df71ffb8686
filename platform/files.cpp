// What Files does the same way on every system: the names it checks and makes, and what it
// remembers of the files it saw. The rest, which opens, writes and lists files, is the
// system's.
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/system-parts.h"

namespace vtr::platform {

// Saving a string is a streamed save with one write, and both whole-file reads open a reader and
// drain it to the end. Names are lower-cased before they are compared or used as keys, so every
// spelling of a name shares one stamp in `seen_`. Temporary names are built and taken apart by two
// functions that share the same mark and ending, so the two must change together.
std::string LowerName(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

namespace {

// Digits only, at least one; the value (nothing past 10 digits or above the largest pid).
std::optional<long> Number(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 0x7fffffffL) return std::nullopt;
    return value;
}

constexpr char kTemporaryMark[] = ".save-";
constexpr char kTemporaryEnd[] = ".tmp";

}  // namespace

Files::Files(std::string directory) : dir_(std::move(directory)) {}

std::string Files::PathOf(const std::string& name) const {
    return dir_ + "/" + name;
}

void Files::Remember(const std::string& name, const Stamp& stamp) const {
    seen_[LowerName(name)] = stamp;
}

std::optional<std::string> Files::Find(const std::string& name) const {
    auto found = Match(name);
    if (!found) Remember(name, Stamp{});
    return found;
}

namespace {

std::string ReadAll(FileReader& reader) {
    std::string out;
    char buffer[8192];
    while (size_t n = reader.Read(buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

}  // namespace

bool Files::Save(const std::string& name, const std::string& contents) const {
    return SaveStreamed(name, [&contents](FileWriter& out) { out.Write(contents); });
}

std::string Files::Read(const std::string& name) const {
    // The reader returned by Open is a temporary that lives until the full expression ends, so the
    // file stays open while ReadAll drains it.
    return ReadAll(*Open(name));
}

std::string Files::ReadRegular(const std::string& name) const {
    return ReadAll(*OpenRegularFile(PathOf(name), name));
}

std::string TemporaryName(const std::string& target, long pid, int attempt) {
    // Target "out.csv", pid 123 and attempt 0 give ".out.csv.save-123-0.tmp".
    return "." + target + kTemporaryMark + std::to_string(pid) + "-" + std::to_string(attempt) +
           kTemporaryEnd;
}

std::optional<long> TemporaryOwner(const std::string& name) {
    const std::string end = kTemporaryEnd;
    // The length test comes first: it keeps `name[0]` and the subtraction in range.
    if (name.size() <= end.size() || name[0] != '.' ||
        name.compare(name.size() - end.size(), end.size(), end) != 0)
        return std::nullopt;
    const std::string rest = name.substr(0, name.size() - end.size());
    // The last mark is the one that counts, as the target's own name may contain ".save-" too.
    const size_t mark = rest.rfind(kTemporaryMark);
    // A mark below 2 leaves no target between the leading dot and the mark, as in
    // "..save-123-0.tmp".
    if (mark == std::string::npos || mark < 2) return std::nullopt;
    const std::string numbers = rest.substr(mark + std::strlen(kTemporaryMark));
    const size_t dash = numbers.find('-');
    // Split at the first dash: "123-0" passes, while "1-2-3" fails because "2-3" is not all
    // digits.
    if (dash == std::string::npos || !Number(numbers.substr(dash + 1))) return std::nullopt;
    auto pid = Number(numbers.substr(0, dash));
    if (!pid || *pid < 1) return std::nullopt;
    return pid;
}

void CheckOperatorName(const std::string& name) {
    bool bad =
        name.empty() || name.size() > 8 || name.find("..") != std::string::npos || name[0] == '.';
    // Read as unsigned, bytes above 127 do not turn negative and so are not taken for control
    // characters.
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == '*' || c == '?' || c == ':')
            bad = true;
    if (bad) throw RunError(kBadFileName, name);
    CheckSystemFileName(name);
}

bool IsAbsolutePath(const std::string& path) {
    return std::filesystem::path(path).is_absolute();
}

std::vector<std::string> Files::List(const std::string& ext) const {
    std::vector<std::string> out;
    std::string want = "." + LowerName(ext);
    for (const auto& n : DirectoryNames(dir_)) {
        // A name must be longer than the extension, so no base name comes out empty and the substr
        // below stays in range.
        if (n.size() <= want.size() || n[0] == '.') continue;
        if (LowerName(n.substr(n.size() - want.size())) != want) continue;
        if (!IsRegularFile(PathOf(n))) continue;
        out.push_back(n.substr(0, n.size() - want.size()));
    }
    // Sorted by byte value, so "B" comes before "a".
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vtr::platform
