// The message names against the built-in tables: each name reaches the text it is named for in
// the program that asks for it.
#include "screen/message-ids.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/message-tables.h"

namespace vtr::apps {
namespace {

const frame::MessageTable& Portprog() {
    static const frame::MessageTable table(PortprogMessages(), {}, kPortprogLastMessage);
    return table;
}

const frame::MessageTable& Mobprog() {
    static const frame::MessageTable table(PortprogMessages(), MobprogMessageChanges(),
                                           kMobprogLastMessage);
    return table;
}

// The option letters the menus compare the answer with.
TEST(MessageIds, LettersAreTheOnesTheMenusExpect) {
    struct Case {
        int message;
        size_t position;
        char letter;
        bool mobprog;  // mobprog asks for it too
    };
    const Case cases[] = {
        {msg::kUploadLetter, 0, 'U', true},       {msg::kDownloadLetter, 0, 'D', true},
        {msg::kEditLetter, 0, 'E', true},         {msg::kFileLetters, 0, 'F', false},
        {msg::kFileLetters, 1, 'A', false},       {msg::kMoreOptionLetters, 0, 'A', true},
        {msg::kMoreOptionLetters, 1, 'O', false}, {msg::kMoreOptionLetters, 2, 'Q', false},
        {msg::kYesLetter, 0, 'Y', true},          {msg::kNoLetter, 0, 'N', true},
        {msg::kReadLetter, 0, 'R', true},         {msg::kProgramLetter, 0, 'P', true},
        {msg::kExitLetter, 0, 'X', true},         {msg::kGenerateLetter, 0, 'G', true},
        {msg::kProgramRadioLetter, 0, 'P', true}, {msg::kDispatcherLetter, 0, 'D', true},
        {msg::kReadNumbersLetter, 0, 'R', true},  {msg::kSaveLetter, 0, 'S', true},
        {msg::kFillLetter, 0, 'F', true},         {msg::kConsecutiveLetter, 0, 'C', true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Portprog().Letter(c.message, c.position), c.letter) << c.message;
        if (c.mobprog) {
            EXPECT_EQ(Mobprog().Letter(c.message, c.position), c.letter) << c.message;
        }
    }
}

// The numbers that mean one thing in portprog and another in mobprog, and the first and last
// of the runs of labels that the code counts from.
TEST(MessageIds, EachNameReachesItsTextInItsProgram) {
    struct Case {
        bool mobprog;
        int message;
        std::string text;
    };
    const Case cases[] = {
        {false, msg::kSavingQuickdial, " ***********SAVING QUICKDIAL DATA ON DISK"},
        {false, msg::kDirTextLabel, "Directory Text - "},
        {true, msg::kNumbersNoReply, "Mobile did not reply "},
        {false, msg::kReadingQuickdial, "Reading Quickdial Number"},
        {true, msg::kOffsetNote, "Caution - Offset of 20(200) active"},
        {true, msg::kReadNoReply, "Mobile did not reply"},
        {false, msg::kOffsetLabel, "Adjust IBI and GBI by 20(200)"},
        {true, msg::kStatusHelpClosed, "or 'S' for status (dispatcher call) "},
        {true, msg::kCableNotConnected, "Mobile Cable not Connected"},
        {false, msg::kHelpFirst, "Prompts are placed within brackets"},
        {false, msg::kNetworkValueLabel1 + 8, "National Network (1=Yes)"},  // network value 9
        {false, msg::kNetworkValueLabel1 + 40, "System Feature"},           // network value 41
        {false, msg::kAutoAckbLabel, "Aut ACKB -"},
        {false, msg::kSdm2Label, "    SDM2 -"},
        {false, msg::kAltNationalLabel, "National or Regional"},
        {false, msg::kAltNationalLabel + 3, "NET/OPID"},  // the fourth field
    };
    for (const Case& c : cases) {
        const std::string& text = (c.mobprog ? Mobprog() : Portprog())[c.message];
        EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.message;
    }
}

}  // namespace
}  // namespace vtr::apps
