#pragma once
// Reading the fleet personality block back after a programming run: the radio's answer to A
// holds the block as the radio stores it at positions 6-259 (position 1 is the start
// character), which is compared digit by digit with the "B" payload that was sent.
#include <string>

#include "program/program.h"

namespace vtr::fleet {

// kUnreadable: a reply came that is not an image (noise, cut short): nothing is compared.
enum class VerifyOutcome { kEqual, kDiffers, kNoReply, kUnreadable };

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::kNoReply;
    std::string field;  // kDiffers: the label of the first field that differs, as on the screens
    std::string sent;   // kDiffers: that field's digits in the payload sent
    std::string kept;   // kDiffers: the same digits in the reply (shorter when the reply stops)
    std::string image;  // the reply to A as read
};

// Compares the "B" payload sent with the reply to A. Payload digits 245-246 and 249-254 (the
// serial check byte and the serial text) count only with wholeBlock: portprog sends
// placeholders there, which a radio may keep as its own. An empty reply is kNoReply.
VerifyResult CompareReadBack(const std::string& payload, const std::string& reply, bool wholeBlock);

// The label of the field that payload digit d (1-254) belongs to; for the category and the
// feature byte the part of the byte whose bits differ between the two byte values.
std::string FieldLabel(size_t digit, int sentByte = 0, int keptByte = 0);

// Sends A on its own opening of the port and compares its reply with the payload.
VerifyResult ReadBack(frame::Program& prog, const std::string& payload, bool wholeBlock);

// The mistake for a block read back different: names the field only, to fit row 24.
std::string ReadBackDiffersText(const VerifyResult& result);

}  // namespace vtr::fleet
