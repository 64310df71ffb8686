#pragma once
// The question a save asks before it replaces a file that another program changed on disk
// since this program read or wrote it, and its installation in the program's files for as long
// as the program runs.
#include <string>

#include "screen/kit.h"

namespace vtr::frame {

// "NAME was changed on disk by another program - overwrite it (Y/N)" on row 23, with the Yes
// and No letters; true for Yes. For Yes row 23 is put back as it was (the saving line stays up
// while the file is written); for No it is left clear. Cursor and colour are kept.
bool AskReplaceChanged(Kit& kit, const std::string& fileName);

// While it lives, the kit's files ask AskReplaceChanged before replacing a changed file.
class ReplaceQuestionInstalled {
  public:
    explicit ReplaceQuestionInstalled(Kit& kit);
    ~ReplaceQuestionInstalled();
    ReplaceQuestionInstalled(const ReplaceQuestionInstalled&) = delete;
    ReplaceQuestionInstalled& operator=(const ReplaceQuestionInstalled&) = delete;

  private:
    platform::Files& files_;
};

}  // namespace vtr::frame
