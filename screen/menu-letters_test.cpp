// The match of a one-key answer with a menu's letters.
#include "screen/menu-letters.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtr::frame {
namespace {

struct Key {
    int message;
    size_t position;
    int id;
};

TEST(MenuLetters, KeysFromMessagesMatchInTheirOrder) {
    MessageTable messages;
    messages.Set(10, "Edit");
    messages.Set(11, "sAve as");
    messages.Set(12, "Exit");  // the same letter as message 10: the first key wins
    messages.Set(13, "S");     // too short for position 3: no letter
    const std::vector<Key> keys = {{10, 0, 1}, {11, 1, 2}, {12, 0, 3}, {13, 3, 4}};
    struct Case {
        std::string answer;
        int id;  // 0: no key
    };
    for (const Case& c : {Case{"E", 1}, Case{"A", 2}, Case{"s", 0}, Case{"", 0}, Case{"EA", 0},
                          Case{std::string(1, '\0'), 0}}) {
        const Key* key = FindMenuKey(messages, c.answer, keys);
        EXPECT_EQ(key ? key->id : 0, c.id) << c.answer;
    }
}

TEST(MenuLetters, FixedLetters) {
    struct Case {
        std::string answer;
        int index;
    };
    for (const Case& c : {Case{"S", 0}, Case{"A", 5}, Case{"D", 2}, Case{"X", -1}, Case{"", -1},
                          Case{"SE", -1}, Case{"s", -1}})
        EXPECT_EQ(MenuChoice(c.answer, "SEDUFA"), c.index) << c.answer;
}

}  // namespace
}  // namespace vtr::frame
