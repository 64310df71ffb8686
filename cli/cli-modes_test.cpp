// The mode tables: the entry points call a row's runner without asking whether it has one, and
// find a mode by its first row of that name.
#include <gtest/gtest.h>

#include <set>

#include "cli/cli-run.h"

namespace vtr::cli {
namespace {

// `engterm`: engterm's table, else the programmers'.
void ExpectOneRunnerEach(const std::vector<ModeEntry>& modes, bool engterm) {
    std::set<std::string> names;
    for (const ModeEntry& m : modes) {
        EXPECT_TRUE(names.insert(m.name).second) << m.name << " is in the table twice";
        const bool answers = m.check && m.answer;
        EXPECT_EQ(!m.check, !m.answer) << m.name << ": check and answer go together";
        const int runners = (m.programmer ? 1 : 0) + (m.engterm ? 1 : 0) + (answers ? 1 : 0);
        EXPECT_EQ(runners, 1) << m.name;
        EXPECT_FALSE(engterm ? m.programmer != nullptr : m.engterm != nullptr)
            << m.name << " runs for the other program";
        EXPECT_FALSE(m.usage.empty()) << m.name << " has no usage lines";
        EXPECT_EQ(m.usage.back(), '\n') << m.name;
    }
}

TEST(CliModes, EveryRowRunsOneWay) {
    ExpectOneRunnerEach(ProgrammerModes(), false);
    ExpectOneRunnerEach(EngtermModes(), true);
}

TEST(CliModes, TheUsageListsTheAnswersApartFromTheModes) {
    for (const std::vector<ModeEntry>* modes : {&ProgrammerModes(), &EngtermModes()}) {
        const std::string answers = AnswerUsage(*modes), runs = ModesUsage(*modes);
        for (const ModeEntry& m : *modes) {
            const std::string& in = m.answer ? answers : runs;
            const std::string& notIn = m.answer ? runs : answers;
            EXPECT_NE(in.find(m.usage), std::string::npos) << m.name;
            EXPECT_EQ(notIn.find(m.usage), std::string::npos) << m.name;
        }
    }
}

}  // namespace
}  // namespace vtr::cli
