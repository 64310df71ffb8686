/*
 * Supplies the texts that mobprog lays over portprog's message table. A frame::MessageTable takes
 * the full portprog list, this list and mobprog's last number; a number found here gets the text
 * from here, and any other keeps portprog's.
 */
#include "apps/message-tables.h"

namespace vtr::apps {

// The texts in which mobprog differs from portprog; messages 2 to 229 are otherwise the same.
const std::vector<frame::MessageText>& MobprogMessageChanges() {
    // Built on the first call and kept until the program ends, which lets the mobprog profile hold
    // a plain pointer to it. Blanks at the start and end belong to a text: 167 and 194 differ only
    // in the blank that closes 194, and the tests compare it. Entries stand in ascending order of
    // number and stay at or below 229, mobprog's last message.
    static const std::vector<frame::MessageText> table = {
        {2, "***             VANTORA                ***        Ver "},
        {3, " Read data from mobile  Program a mobile   program Additional networks"},
        {4, "eXit from program    Generate a network configuration"},
        {32, "High Prty RQS"},
        {46, "Licensed for use by authorised mobile radio workshops."},
        {48, "     ***  ORWEN MOBILE PROGRAMMING  Ver "},
        {50, "     **   VANTORA MOBILE PROGRAMMING   **     Time :"},
        {68, "   "},
        {77, "Press any key to program Site Information"},
        {87, "READ MOBILE DETAILS"},
        {106, "   **** INTERROGATING MOBILE **** - please wait **********"},
        {109, "Mobile did not reply"},
        {111, "PROGRAM MOBILE"},
        {117, "Note Mobile Software Version - "},
        {118, "Ver 1-02"},
        {119, "Ver 1-03  Ver 1-04"},
        {126, "              high Priority RQS"},
        {136, "Keys - "},
        {138, "(PrtSc)_to_print_screen  [R]ead_numbers_from_mobile  [S]ave"},
        {141, "MOBILE PREFIX    INDIVIDUAL-ID    DATA   AUX-IDENT      CNTRL-CAT-(ABCD) "},
        {162, "error in programming eeprom"},
        {166, "That sent O-K - Program Another [Y/N] or program next [C]onsecutive ident"},
        {167, "Mobile did not reply"},
        {173, "Mobile Cable not Connected"},
        {181, "."},
        {185, "unknown command sent to mobile"},
        {194, "Mobile did not reply "},
        {199, "."},
        {200, "A"},
        {213, "  Read      Save     Upload_from_mobile   Download_to_mobile    Edit"},
        {214, " "},
        {227, " Enter DATA Feature Bytes"},
        {229, "Caution - Offset of 20(200) active"},
    };
    return table;
}

}  // namespace vtr::apps
