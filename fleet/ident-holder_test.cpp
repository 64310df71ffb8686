#include "fleet/ident-holder.h"

#include <gtest/gtest.h>

#include "platform/virtual.h"

namespace vtr::fleet {
namespace {

int64_t At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return platform::VirtualClock(platform::LocalTime{year, month, day, hour, minute, second})
        .UtcMillis();
}

TEST(HeldIdentQuestion, NamesTheRadioAndTheUtcDayItHasHeldTheIdentSince) {
    const frame::MonthNames& months = frame::BuiltInMonthNames();
    struct Case {
        int prefix, ident;
        std::string serial;
        int64_t sinceMs;
        std::string question;
    };
    // The second and third cases lie one millisecond apart across a year's end, so a rounded date
    // would fail. The eight-digit serial fills the room exactly, 28 + 8 + 39 = 75, and must stay
    // whole.
    const Case cases[] = {
        {5, 1234, "777001", At(2026, 12, 12, 9),
         "Ident 5/1234 is in radio 777001 since 12 Dec 26 - program anyway (Y/N)"},
        {5, 1234, "777001", At(2026, 12, 31, 23, 59, 59) + 999,
         "Ident 5/1234 is in radio 777001 since 31 Dec 26 - program anyway (Y/N)"},
        {5, 1234, "777001", At(2027, 1, 1, 0),
         "Ident 5/1234 is in radio 777001 since 01 Jan 27 - program anyway (Y/N)"},
        {0, 1, "1", At(2000, 2, 29, 12),
         "Ident 0/1 is in radio 1 since 29 Feb 00 - program anyway (Y/N)"},
        {127, 32767, "65432100", At(2026, 6, 5, 8),
         "Ident 127/32767 is in radio 65432100 since 05 Jun 26 - program anyway (Y/N)"},
        // A serial too long for row 23 is cut, and says so.
        {127, 32767, "ABCDEFGHIJKLMNOPQRST", At(2026, 6, 5, 8),
         "Ident 127/32767 is in radio ABCDEF.. since 05 Jun 26 - program anyway (Y/N)"},
    };
    for (const Case& c : cases) {
        const std::string q = HeldIdentQuestion(c.prefix, c.ident, c.serial, c.sinceMs, months);
        EXPECT_EQ(q, c.question);
        EXPECT_LE(q.size(), kQuestionRoom) << q;
    }
}

TEST(HeldIdentQuestion, LongMonthNamesAreKeptWhileTheyFitAndCutWhenNot) {
    // A copy, so the changes below leave the built-in names alone. Index 8 is September.
    frame::MonthNames months = frame::BuiltInMonthNames();
    months[8] = "September";
    // 22 + 6 + 45 = 73 characters, so the full month name stays.
    EXPECT_EQ(HeldIdentQuestion(5, 1, "654321", At(2026, 9, 1, 8), months),
              "Ident 5/1 is in radio 654321 since 01 September 26 - program anyway (Y/N)");
    // The longer ident brings it to 79 with the full name; "Sep" takes off 6 and the serial needs
    // no cut.
    EXPECT_EQ(HeldIdentQuestion(127, 32767, "654321", At(2026, 9, 1, 8), months),
              "Ident 127/32767 is in radio 654321 since 01 Sep 26 - program anyway (Y/N)");
    months[8] = std::string(60, 'S');  // an override file's month name of any length
    const std::string q = HeldIdentQuestion(127, 32767, "654321", At(2026, 9, 1, 8), months);
    EXPECT_LE(q.size(), kQuestionRoom) << q;
    EXPECT_EQ(q, "Ident 127/32767 is in radio 654321 since 01 SSS 26 - program anyway (Y/N)");
}

TEST(QuestionFor, ShowsTheBenchWithItsControlCharactersEscaped) {
    using Kind = reg::IdentHolder::Kind;
    const frame::MonthNames& months = frame::BuiltInMonthNames();
    const reg::IdentKey key{"TEST    ", 5, 1234};
    const int64_t since = At(2026, 12, 12, 9);
    // A serial of control characters is no serial the register knows a radio by: only a bench's
    // name can carry them into the question.
    const std::pair<reg::IdentHolder, std::string> cases[] = {
        {{"", since, "b\n2", Kind::kBeingSent},
         "Ident 5/1234 is being sent on bench b\\x0A2 - program anyway (Y/N)"},
    };
    for (const auto& [by, question] : cases) EXPECT_EQ(QuestionFor(key, by, months), question);
}

}  // namespace
}  // namespace vtr::fleet
