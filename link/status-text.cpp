// The texts of the reply status characters, per variant and per operation. Some are fixed
// texts of the program, some are messages (and follow the override file).
#include <array>

#include "link/link.h"
#include "program/variant.h"
#include "screen/message-ids.h"

namespace vtr::link {

namespace {

struct Text {
    int message;        // 0: the fixed text
    const char* fixed;  // or the suffix after the message
};

// Status "0" to "5", any other status, and no reply.
using StatusTable = std::array<Text, 8>;

const StatusTable kPortableProgramming = {{
    {0, "unknown command sent to portable"},
    {0, "contact Vantora U.K - 1"},
    {0, "contact Vantora U.K - 2"},
    {0, "contact Vantora U.K - 3"},
    {0, "bad eerom blow"},
    {0, "illegal or faulty eerom"},
    {0, "indeterminate error"},
    {msg::kNoReply, ""},
}};

const StatusTable kPortableDirectoryText = {{
    {0, "unknown command sent to portable"},
    {0, "bad character count"},
    {0, "bad hex chars"},
    {0, "sumcheck error"},
    {0, "bad eerom blow"},
    {0, "illegal or faulty eerom"},
    {0, "indeterminate error"},
    {msg::kNoReply, ""},
}};

const StatusTable kMobileProgramming = {{
    {msg::kUnknownCommand, ""},
    {msg::kContactMaker, " - 1"},
    {msg::kContactMaker, " - 2"},
    {msg::kContactMaker, " - 3"},
    {msg::kProgrammingError, ""},
    {msg::kFaultyEerom, ""},
    {msg::kIndeterminateError, ""},
    {msg::kNoReply, ""},
}};

// The texts of one variant: those of programming a radio and those of the list downloads
// (directory text, quickdial).
struct StatusTables {
    const StatusTable* programming;
    const StatusTable* directoryText;
};

const frame::PerVariant<StatusTables> kStatusTables{
    .portable = {&kPortableProgramming, &kPortableDirectoryText},
    // mobprog has no directory text download: its programming texts serve every operation.
    .mobile = {&kMobileProgramming, &kMobileProgramming},
};

const StatusTable& StatusTableOf(frame::Variant variant, StatusTexts which) {
    const StatusTables& tables = kStatusTables[variant];
    return *(which == StatusTexts::kDirectoryText ? tables.directoryText : tables.programming);
}

}  // namespace

std::string StatusText(const frame::Program& program, const std::string& status,
                       StatusTexts which) {
    if (status == "7") return "";
    size_t index = 7;  // no reply
    if (!status.empty()) index = (status[0] >= '0' && status[0] <= '5') ? status[0] - '0' : 6;
    const Text& t = StatusTableOf(program.profile.variant, which)[index];
    return t.message ? program.kit.Msg(t.message) + t.fixed : t.fixed;
}

std::string UnreadableText(const frame::Program& program, char command) {
    static const frame::PerVariant<const char*> kRadio{.portable = "Portable", .mobile = "Mobile"};
    return std::string(kRadio[program.profile.variant]) + " gave an unreadable reply - " + command;
}

std::string FailedReplyText(const frame::Program& program, const frame::Reply& reply,
                            const std::string& noReply) {
    return reply.Unreadable() ? UnreadableText(program, reply.command) : noReply;
}

}  // namespace vtr::link
