// The match of a one-key answer with a menu's letters.
#include "screen/menu-letters.h"

namespace vtr::frame {

bool IsAnswerLetter(const std::string& answer, char letter) {
    return letter != 0 && answer.size() == 1 && answer[0] == letter;
}

int MenuChoice(const std::string& answer, const std::string& letters) {
    for (size_t i = 0; i < letters.size(); ++i)
        if (IsAnswerLetter(answer, letters[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace vtr::frame
