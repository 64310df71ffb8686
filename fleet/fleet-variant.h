#pragma once
// What the fleet option of portprog and of mobprog does differently, as data: the flag lines
// offered, texts that differ beyond the message table, the interrogation and what the two
// write messages carry.
#include <string>
#include <vector>

#include "network/network-record.h"
#include "program/variant.h"

namespace vtr::fleet {

struct RadioIdentity;

// One line of the flag screen, in screen order.
struct FlagLine {
    int row, col;            // of the label
    int value;               // the fleet value it shows and edits
    int labelMessage;        // the label; also the prompt of its question, unless promptMessage
    int promptMessage;       // 0: the label
    std::string promptTail;  // blanks that follow the label when it is the prompt
    bool (*offered)(const network::NetworkRecord&);  // null: always
    std::vector<int> zeroedWhenHidden;  // fleet values forced to 0 when the line is not offered
};

// The last question of the flag editing.
enum class LastQuestion {
    kFlag,     // a yes/no flag like the others, asked again on ESC
    kHexWord,  // a 16-bit value typed as 4 hex digits, shown as 4 hex digits
};

struct FleetVariant {
    std::vector<FlagLine> flags;  // the last one is the last question
    LastQuestion last;
    std::string configHeaderTail;  // after "The configuration stored for this fleet is :"

    // Box screen.
    bool keyHelpAsMenuLines;  // else plainly in colour 2
    std::string groupHeaderTail;
    bool fleetNumbers;  // "Ind Fleet No"/"Grp Fleet No" under IBI and GBI
    std::string offsetNoteLead;
    int offsetNoteMessage;
    int statusHelpMessage;         // "or 'S' for status ..." after the range of a directory prefix
    std::string unusedNumberHelp;  // help of a number box whose kind is 0
    bool readNumbersKey;           // [R] reads the numbers back from the radio
    int readNumbersNoReply;        // its "did not reply" message

    // Checks before programming.
    bool ibiGbiEven;
    int pabxCheckBoxOffset;  // 0: the kind box of the number is made current, 1: its number box
    std::string baudMistakeTail;

    // The programming run.
    char interrogation;      // "R" or "A"
    bool radioTellsVersion;  // the reply carries the software version; else the status line
                             // shows this program's version in its place
    // What the interrogation reply tells; `previous` is the identity of the last run.
    RadioIdentity (*readIdentity)(const std::string& reply, const RadioIdentity& previous);
    bool serialInFleetBlock;           // the serial check byte and serial text end the "B" block
    bool ponPofCarryDataFeatures;      // "D" PON/POF bytes take fleet value 76's bits
    bool callDiversionGatesFeature41;  // "D" clears bit 0 of network value 41 without diversion
};

// The entry of each variant: portprog's (kPortable) and mobprog's (kMobile).
const FleetVariant& FleetVariantOf(frame::Variant variant);

}  // namespace vtr::fleet
