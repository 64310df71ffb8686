/*
 * Copies channel attributes from a master file into a network record. The step asks until an
 * existing file is named, takes the first line of its text and writes one digit into each of nine
 * channel words; the record changes only once that line has been read.
 */
#include "network/net-master.h"

#include <cstdint>

#include "platform/errors.h"
#include "platform/files.h"
#include "screen/message-ids.h"
#include "text/format.h"
#include "text/hex-digits.h"

namespace vtr::network {

namespace {

constexpr char kEndOfText = '\x1a';  // a DOS text file ends at Ctrl-Z

// A character as one hexadecimal digit; 0 for anything else.
int HexDigit(char c) {
    return static_cast<int>(frame::ReadHex({&c, 1}, frame::BadHexDigit::kReadsZero));
}

}  // namespace

std::string MasterFirstLine(std::string_view contents) {
    if (contents.empty() || contents[0] == kEndOfText)
        throw RunError(kInputPastEnd, "master channel file is empty");
    // Without a line end the search gives npos and the whole text is the line. A leading line end
    // gives an empty line, not an error.
    size_t end = contents.find_first_of(std::string_view("\r\n\x1a", 3));
    return std::string(contents.substr(0, end));
}

void ApplyMasterAttributes(NetworkRecord& record, std::string_view firstLine) {
    for (int i = 1; i <= 9; ++i) {
        const int d = i <= static_cast<int>(firstLine.size()) ? HexDigit(firstLine[i - 1]) : 0;
        // For example, word 0x4005 with digit A: the mask keeps 0x4005, 10 << 10 is 0x2800, and
        // the result is 0x6805.
        int& word = record.Channel(i + 1);
        // In 16 bits, so a word with bit 15 set (read as negative) stays a 16-bit number.
        word = static_cast<int16_t>((static_cast<uint16_t>(word) & 0xC3FF) | (d << 10));
    }
}

bool MasterChannelStep(frame::Kit& kit, NetworkRecord& record) {
    const platform::Files& files = kit.Platform().files;
    kit.ClearRows(4, 24);
    if (files.List("cln").empty()) {
        kit.ShowMistake(kit.Msg(msg::kNoChannelFiles));
        return false;
    }
    kit.Foreground(7);
    kit.ListFiles("cln");
    std::string name;
    for (;;) {
        const std::string entry =
            kit.EditLine(kit.Msg(msg::kMasterChannelPrompt), 8, frame::kModeUpper);
        if (frame::Escaped(entry)) return false;
        if (entry.empty()) continue;
        platform::CheckOperatorName(entry);
        name = entry + ".CLN";
        if (files.Exists(name)) break;
        kit.ShowMistake(kit.Msg(msg::kMasterNotFound));
    }
    ApplyMasterAttributes(record, MasterFirstLine(files.Read(name)));
    // The answer is not looked at: the attributes are already in the record, and Escape here does
    // not undo them.
    kit.EditLine(kit.Msg(msg::kAnyKeySave), 1, frame::kModePassword);
    return true;
}

}  // namespace vtr::network
