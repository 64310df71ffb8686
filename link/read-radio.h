#pragma once
// The R option of the main menu: interrogates the connected radio and shows its identity and
// personality on one screen, until the operator answers "R". The interrogation and the values
// it gives are shared with the command line's read (`portprog --read`), which lists the same
// values without the screen.
#include <functional>
#include <string>
#include <vector>

#include "program/program.h"
#include "record/recorder.h"

namespace vtr::link {

struct ReadLayout;
// What the screen shows and which commands are sent, for each variant: portprog's (kPortable)
// and mobprog's (kMobile).
const ReadLayout& ReadLayoutOf(frame::Variant variant);

// What a value of the read screen is, in the order the command line lists them.
enum class ReadItem {
    kSoftware,
    kCategory,
    kSerial,
    kPrefix,
    kIdent,
    kAux,
    kStandard,  // portprog's three texts of the identity reply
    kChannels,
    kNetwork,  // portprog's third text, mobprog's network name
    kGroup,
    kDirectory,
    kIbi,
    kGbi,
    kTelephone,
    kDataSpeed,  // mobprog only
    kFlag,       // 1 data, 2 automatic ACKB, 3 high-priority RQS, 4 ACKB, 5 FOACSU, 6 RQQ, 7 SDM2
};

// One value as the screen shows it: its place, the text (empty when the screen shows nothing
// there), and the label the screen shows for it, a heading first where it stands in a table
// ("GROUPS 1 -", "Tel 2 -"), trimmed.
struct ReadValue {
    ReadItem item;
    int index;  // from 1 for groups, directory entries, telephone numbers and flags; else 0
    std::string label;
    std::string text;
    int row, col;
};

// What the interrogation came to.
struct RadioReading {
    std::string result;   // for the register: "ok", or "no-reply"
    std::string mistake;  // the text the operator is told when there are no values, else empty
    std::vector<ReadValue> identity;  // from portprog's R reply, shown before A is sent
    std::vector<ReadValue> image;     // from the A reply
};

// The steps of the exchange at which the screen draws: after the first command was sent, and
// once the identity reply gave its values.
struct ReadSteps {
    std::function<void()> asked;
    std::function<void(const std::vector<ReadValue>&)> identified;
};

// The interrogation: one opening of the link, the commands of the program's layout, and the
// values of the replies. The record gets the image reply and the serial number, software
// version and identity as shown; the caller finishes it with the result once the operator
// was told. Port errors are raised as RunError, as everywhere.
RadioReading InterrogateRadio(frame::Program& program, frame::Recording& record,
                              const ReadSteps& steps);

// Runs with the program's entry of the layouts.
void ReadRadio(frame::Program& program);

}  // namespace vtr::link
