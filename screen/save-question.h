#pragma once
// Leaving an editor whose data differ from its file: the question "Do you want to save this
// list back to disk (Y/N)" (message 168) on row 23, answered with the Yes and No letters. Every
// option that edits a list or a record asks it in the same way, so that no typed work is
// dropped without a word. Whether the data are changed is a comparison of contents with what
// the file held when it was last read or written (for a new file: what the data started as),
// so a refused entry or one that left a value as it was changes nothing, and an upload that
// brought other contents does.
#include "screen/kit.h"

namespace vtr::frame {

// The question, when `changed`; true when the operator answered with the Yes letter (the
// caller saves). Without a change there is no question and the answer is false; any answer
// but Yes (the No letter, ESC) is false too.
bool AskToSaveChanges(Kit& kit, bool changed);

// The contents of an editor's data as its file holds them: taken after each read and each
// write, and at the start of a new file.
template <class T>
class DiskCopy {
  public:
    void Take(const T& data) { copy_ = data; }
    bool Differs(const T& data) const { return !(data == copy_); }

  private:
    T copy_{};
};

}  // namespace vtr::frame
