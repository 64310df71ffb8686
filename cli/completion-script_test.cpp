// The completion's part of the mode table: a kind for every value and every option that takes
// one (a row added without it would be completed as nothing, or its value taken for an
// option), and a script that never writes a word the shell would read otherwise.
#include "cli/completion-script.h"

#include <gtest/gtest.h>

#include <set>

#include "cli/cli-run.h"

namespace vtr::cli {
namespace {

TEST(CompletionTables, EveryValueOfEveryModeHasItsKind) {
    for (const std::vector<ModeEntry>* table : {&ProgrammerModes(), &EngtermModes()})
        for (const ModeEntry& mode : *table) {
            EXPECT_EQ(mode.valueKinds.size(), static_cast<size_t>(mode.values)) << mode.name;
            for (ArgKind kind : mode.valueKinds) EXPECT_NE(kind, ArgKind::kNone) << mode.name;
            std::vector<OptionRule> options = mode.options;
            options.push_back(kPortOption);
            for (const OptionRule& o : options)
                EXPECT_EQ(o.takesValue, o.kind != ArgKind::kNone) << mode.name << " " << o.name;
        }
}

TEST(CompletionTables, EachKindHasAWordOfItsOwn) {
    std::set<std::string> words;
    for (int k = 0; k < kArgKinds; ++k) words.insert(ArgKindWord(static_cast<ArgKind>(k)));
    EXPECT_EQ(words.size(), static_cast<size_t>(kArgKinds));
}

TEST(CompletionScript, RefusesAWordTheShellWouldSplitOrExpand) {
    for (const char* bad : {"--a b", "--a'b", "--a;b", "--$x", "--a*"}) {
        CompletedProgram program{{"portprog"}, {{"--read", {}, {{bad}}}}, {}};
        EXPECT_THROW(CompletionScript({program}), std::invalid_argument) << bad;
        program = {{"portprog"}, {{bad}}, {}};
        EXPECT_THROW(CompletionScript({program}), std::invalid_argument) << bad;
    }
    CompletedProgram fine{{"portprog"}, {{"--read", {}, {{"--json"}}}, {"/zeta"}}, {}};
    EXPECT_NE(CompletionScript({fine}).find("options=(--json)"), std::string::npos);
}

}  // namespace
}  // namespace vtr::cli
