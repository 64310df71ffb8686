// The forms of the replies, one rule per command.
#include "wire/reply-form.h"

#include <array>

#include "wire/reply-wait.h"

namespace vtr::frame {

namespace {

// Positions from 1, as the replies are described.
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool All(std::string_view r, size_t from, size_t to, bool (*ok)(char)) {
    for (size_t p = from; p <= to; ++p)
        if (!ok(r[p - 1])) return false;
    return true;
}

bool Framed(std::string_view r) {
    return r.size() >= 2 && static_cast<uint8_t>(r.front()) == kStx &&
           static_cast<uint8_t>(r.back()) == kEtx;
}

// A status reply's position 2 is its status only when ETX follows it: a reply of STX and ETX
// carries none.
bool Status(std::string_view r) {
    return Framed(r) && r.size() >= 3;
}

bool Identity(std::string_view r) {
    if (!Framed(r) || r.size() < 35) return false;
    return r[4] == 'F' || All(r, 5, 10, IsHex);
}

bool Image(std::string_view r) {
    if (!Framed(r)) return false;
    if (r.size() == kUnformattedImageLength) return true;
    if (r.size() != 260) return false;
    const auto phoneDigit = [](char c) { return (c >= '0' && c <= '9') || c == 'F'; };
    return All(r, 6, 175, IsHex) && All(r, 176, 231, phoneDigit) && All(r, 232, 249, IsHex) &&
           All(r, 252, 253, IsHex);
}

bool AltTable(std::string_view r) {
    return Framed(r) && r.size() >= 27;
}

constexpr int kCountBase = 128, kQuickdialMost = 20;

bool QuickdialEntry(std::string_view r) {
    if (!Framed(r) || r.size() < 3) return false;
    const int length = static_cast<uint8_t>(r[1]) - kCountBase;
    if (length < 0 || length > kQuickdialMost || r.size() != static_cast<size_t>(length) + 3)
        return false;
    const auto entryChar = [](char c) { return (c >= '0' && c <= '9') || c == ';'; };
    return All(r, 3, 2 + static_cast<size_t>(length), entryChar);
}

struct Rule {
    char command;
    bool (*wellFormed)(std::string_view);
    // A reply of one character, whatever it is, is no reply (a write's status is absent).
    bool oneCharacterIsNone;
};

constexpr std::array<Rule, 11> kRules{{
    {'B', Status, true},
    {'D', Status, true},
    {'S', Status, true},
    {'U', Status, true},
    {'W', Status, true},
    {'K', Status, true},
    {'X', Status, true},
    {'R', Identity, false},
    {'A', Image, false},
    {'L', AltTable, false},
    {'V', QuickdialEntry, false},
}};

}  // namespace

ReplyForm FormOf(char command, std::string_view reply) {
    if (reply.empty() || (reply.size() == 1 && static_cast<uint8_t>(reply[0]) == kStx))
        return ReplyForm::kNone;
    for (const Rule& rule : kRules) {
        if (rule.command != command) continue;
        if (rule.oneCharacterIsNone && reply.size() == 1) return ReplyForm::kNone;
        return rule.wellFormed(reply) ? ReplyForm::kWellFormed : ReplyForm::kUnreadable;
    }
    return ReplyForm::kUnreadable;
}

char ReplyStatus(std::string_view reply) {
    return reply.size() >= 2 ? reply[1] : '\0';
}

std::string Reply::Status() const {
    if (!WellFormed()) return "";
    const char c = ReplyStatus(bytes);
    return c ? std::string(1, c) : std::string();
}

std::string Reply::FailedResult(const std::string& noReply) const {
    return Unreadable() ? std::string("unreadable ") + command : noReply;
}

std::string Reply::RefusedResult() const {
    const std::string status = Status();
    return status.empty() ? FailedResult("no-reply") : "status " + status;
}

Reply JudgeReply(char command, std::string bytes) {
    Reply r;
    r.command = command;
    r.form = FormOf(command, bytes);
    r.bytes = std::move(bytes);
    return r;
}

}  // namespace vtr::frame
