// The texts of the reply status characters, per program and per operation. Some are fixed
// texts of the program, some are messages (and follow the override file).
#include <array>

#include "link/link.h"

namespace vtr::link {

namespace {

struct Text {
    int message;        // 0: the fixed text
    const char* fixed;  // or the suffix after the message
};

// Status "0" to "5", any other status, and no reply.
using StatusTable = std::array<Text, 8>;

const StatusTable kPortprogProgramming = {{
    {0, "unknown command sent to portable"},
    {0, "contact Vantora U.K - 1"},
    {0, "contact Vantora U.K - 2"},
    {0, "contact Vantora U.K - 3"},
    {0, "bad eerom blow"},
    {0, "illegal or faulty eerom"},
    {0, "indeterminate error"},
    {167, ""},
}};

const StatusTable kPortprogDirectoryText = {{
    {0, "unknown command sent to portable"},
    {0, "bad character count"},
    {0, "bad hex chars"},
    {0, "sumcheck error"},
    {0, "bad eerom blow"},
    {0, "illegal or faulty eerom"},
    {0, "indeterminate error"},
    {167, ""},
}};

const StatusTable kMobprogProgramming = {{
    {185, ""},
    {161, " - 1"},
    {161, " - 2"},
    {161, " - 3"},
    {162, ""},
    {163, ""},
    {164, ""},
    {167, ""},
}};

const StatusTable& TableFor(const frame::Program& program, StatusTexts which) {
    // mobprog has no directory text download: its programming texts serve every operation.
    if (program.profile.name == "mobprog") return kMobprogProgramming;
    return which == StatusTexts::kDirectoryText ? kPortprogDirectoryText : kPortprogProgramming;
}

}  // namespace

std::string StatusText(const frame::Program& program, const std::string& status,
                       StatusTexts which) {
    if (status == "7") return "";
    size_t index = 7;  // no reply
    if (!status.empty()) index = (status[0] >= '0' && status[0] <= '5') ? status[0] - '0' : 6;
    const Text& t = TableFor(program, which)[index];
    return t.message ? program.kit.Msg(t.message) + t.fixed : t.fixed;
}

}  // namespace vtr::link
