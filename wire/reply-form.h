#pragma once
// What a well-formed reply from a radio is, command by command. A reply is believed only when it
// has the form its command gives; noise, a reply cut short or run together with another, and a
// reply to some other frame are not, and a program takes nothing from them.
//
// Every reply begins with STX and ends with ETX. Beyond that (positions from 1):
//   B D S U W K X  a status: at least STX, the status character and ETX;
//   R              at least 34 characters, then ETX; 5-10 hex unless 5 is "F"; 11-34 free text;
//   A              259 characters then ETX (hex pairs at 6-175, 232-249 and 252-253; digits or
//                  "F" at 176-231; 2-5, 250-251 and the serial at 254-259 as they come), or
//                  exactly 5 characters in all (a radio whose EEROM holds no personality);
//   L              at least 26 characters, then ETX (the table at 3-26 is read digit by digit,
//                  a digit that is not hex counting as 0);
//   V              the byte 128 + L (L from 0 to 20), L digits or ";", then ETX.
// Nothing at all, or the start character alone, is no reply. engterm's unit replies are not
// read here: only their status character is.
#include <cstddef>
#include <string>
#include <string_view>

namespace vtr::frame {

enum class ReplyForm {
    kNone,        // nothing came (or the start character alone)
    kWellFormed,  // the form its command gives
    kUnreadable,  // bytes that are not a reply to the command
};

// The form of `reply` as the answer to the frame of `command`.
ReplyForm FormOf(char command, std::string_view reply);

// Position 2 of a reply: the status character of a write command; 0 when the reply has none.
char ReplyStatus(std::string_view reply);

// The reply to A of a radio whose EEROM holds no personality: exactly 5 characters.
constexpr size_t kUnformattedImageLength = 5;

// One reply as the programs take it: the bytes that came (the record and the trace keep them
// whatever they are) and what they are.
struct Reply {
    char command = 0;
    std::string bytes;
    ReplyForm form = ReplyForm::kNone;

    bool None() const { return form == ReplyForm::kNone; }
    bool Unreadable() const { return form == ReplyForm::kUnreadable; }
    bool WellFormed() const { return form == ReplyForm::kWellFormed; }
    // The status character of a well-formed reply, as a text; empty when there is none.
    std::string Status() const;
    // A well-formed reply to A that holds no personality.
    bool Unformatted() const { return WellFormed() && bytes.size() == kUnformattedImageLength; }
    // What the record says of a reply that is not well formed: "unreadable X" (X the command
    // letter), or `noReply` when nothing came.
    std::string FailedResult(const std::string& noReply) const;
    // What the record says of a write refused: "status X", "unreadable X" or "no-reply".
    std::string RefusedResult() const;
};

Reply JudgeReply(char command, std::string bytes);

}  // namespace vtr::frame
