// The form of each command's reply: what is well formed, what is no reply, and what is
// unreadable; among the well formed, the replies a careless check would refuse.
#include "wire/reply-form.h"

#include <gtest/gtest.h>

namespace vtr::frame {
namespace {

const std::string S = "\x02", E = "\x03";

// An image of 259 characters: version, hex pairs, telephone digits, name, the serial as given.
std::string Image(const std::string& serial = "123456", char hex = '0', char phone = '5') {
    return S + "0112" + std::string(170, hex) + std::string(56, phone) + std::string(18, 'A') +
           "xy" + "C1" + serial + E;
}

TEST(ReplyForm, EachCommandsReply) {
    using F = ReplyForm;
    struct Case {
        const char* what;
        char command;
        std::string reply;
        ReplyForm form;
    };
    const std::string identity = S + "100" + "01E240" + std::string(24, 'T') + E;
    const Case cases[] = {
        {"nothing", 'B', "", F::kNone},
        {"the start character alone", 'B', S, F::kNone},
        {"one character of any kind to a write", 'D', "x", F::kNone},
        {"the start character alone to a read", 'A', S, F::kNone},
        {"a status", 'B', S + "7" + E, F::kWellFormed},
        {"a status with more before its ETX", 'X', S + "7ab" + E, F::kWellFormed},
        {"a status of any character", 'S', S + "\t" + E, F::kWellFormed},
        {"a status without ETX", 'B', S + "7", F::kUnreadable},
        {"ETX where the status goes", 'U', S + E, F::kUnreadable},
        {"noise reading 7 at position 2", 'D',
         "\xE4"
         "7" +
             E,
         F::kUnreadable},
        {"a status after noise", 'W', "\xE4" + S + "7" + E, F::kUnreadable},
        {"an identity", 'R', identity, F::kWellFormed},
        {"an identity longer than 34", 'R', S + "100" + "01E240" + std::string(40, 'T') + E,
         F::kWellFormed},
        {"an identity of no serial", 'R', S + "100F?????" + std::string(24, 'T') + E,
         F::kWellFormed},
        {"an identity whose serial is not hex", 'R', S + "10001E24G" + std::string(24, 'T') + E,
         F::kUnreadable},
        {"an identity too short", 'R', S + "100" + "01E240" + std::string(23, 'T') + E,
         F::kUnreadable},
        {"an image", 'A', Image(), F::kWellFormed},
        {"an image whose serial reads FFFFFF", 'A', Image("FFFFFF"), F::kWellFormed},
        {"an image with lower-case hex", 'A', Image("123456", 'a'), F::kWellFormed},
        {"an image of unused telephone digits", 'A', Image("123456", '0', 'F'), F::kWellFormed},
        {"an image with a letter in a telephone number", 'A', Image("123456", '0', 'A'),
         F::kUnreadable},
        {"an image with noise in a hex pair", 'A', Image("123456", 'G'), F::kUnreadable},
        {"an image one character too long", 'A', Image().insert(100, "0"), F::kUnreadable},
        {"an image cut short", 'A', Image().substr(0, 259), F::kUnreadable},
        {"the unformatted reply", 'A', S + "FFF" + E, F::kWellFormed},
        {"five characters without ETX", 'A', S + "FFFF", F::kUnreadable},
        {"a table", 'L', S + "7" + std::string(28, '0') + E, F::kWellFormed},
        {"a table of exactly 24", 'L', S + "7" + std::string(24, '0') + E, F::kWellFormed},
        {"a table with noise digits", 'L', S + "7" + std::string(24, '?') + E, F::kWellFormed},
        {"a table too short", 'L', S + "7" + std::string(23, '0') + E, F::kUnreadable},
        {"a quickdial entry", 'V',
         S +
             "\x83"
             "1;2" +
             E,
         F::kWellFormed},
        {"a quickdial entry of length 0", 'V', S + "\x80" + E, F::kWellFormed},
        {"a quickdial entry of 20", 'V', S + "\x94" + std::string(20, '9') + E, F::kWellFormed},
        {"a quickdial length past 20", 'V', S + "\x95" + std::string(21, '9') + E, F::kUnreadable},
        {"a quickdial entry longer than its length", 'V',
         S +
             "\x81"
             "12" +
             E,
         F::kUnreadable},
        {"a quickdial entry with a line feed", 'V',
         S +
             "\x83"
             "1\n2" +
             E,
         F::kUnreadable},
        {"a quickdial status reply", 'V', S + "7" + E, F::kUnreadable},
    };
    for (const Case& c : cases) EXPECT_EQ(FormOf(c.command, c.reply), c.form) << c.what;
}

TEST(ReplyForm, StatusAndResult) {
    EXPECT_EQ(ReplyStatus(""), '\0');
    EXPECT_EQ(ReplyStatus(S), '\0');
    EXPECT_EQ(ReplyStatus(S + "3"), '3');
    EXPECT_EQ(JudgeReply('B', S + "7" + E).Status(), "7");
    EXPECT_EQ(JudgeReply('B', S + "7").Status(), "");  // cut: no status is read from it
    EXPECT_EQ(JudgeReply('B', S + "7").FailedResult("b-no-reply"), "unreadable B");
    EXPECT_EQ(JudgeReply('B', "").FailedResult("b-no-reply"), "b-no-reply");
    EXPECT_EQ(JudgeReply('A', "x").bytes, "x");  // what came is kept
}

}  // namespace
}  // namespace vtr::frame
