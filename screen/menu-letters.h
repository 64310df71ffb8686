#pragma once
// The match of a one-key answer with the letters of an option menu, for the main menu and for
// the menus inside the options. A letter comes either from a message (the character at a
// position of it) or from a fixed string of letters.
#include <iterator>
#include <string>

#include "screen/messages.h"

namespace vtr::frame {

// True when the answer is the one key `letter`. A letter of 0 (the message too short to hold
// it) matches no answer.
bool IsAnswerLetter(const std::string& answer, char letter);

// The index in `letters` of the one-key answer, or -1.
int MenuChoice(const std::string& answer, const std::string& letters);

// The first of `keys` (each with the `message` and `position` of its letter, in the order they
// are compared) whose letter is the answer, or null.
template <class Keys>
auto FindMenuKey(const MessageTable& messages, const std::string& answer, const Keys& keys)
    -> decltype(&*std::begin(keys)) {
    for (const auto& key : keys)
        if (IsAnswerLetter(answer, messages.Letter(key.message, key.position))) return &key;
    return nullptr;
}

}  // namespace vtr::frame
