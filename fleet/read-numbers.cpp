#include "fleet/read-numbers.h"

#include "fleet/fleet-session.h"
#include "link/link.h"
#include "link/reply-fields.h"
#include "record/recorder.h"
#include "screen/message-ids.h"
#include "text/format.h"

namespace vtr::fleet {

namespace {
// The software version and a mobile's serial number in the image.
constexpr size_t kVersionPos = 2, kVersionLength = 4, kSerialPos = 254, kSerialLength = 6;

// A 16-bit field of the image as a fleet value, which is signed: "FFFF" is -1, as the file and
// the "B" message (which sends its low 16 bits) both take it.
int Word(const std::string& r, size_t pos) {
    const long v = link::ReplyHex(r, pos, 4);
    return static_cast<int>(v > 32767 ? v - 65536 : v);
}
}  // namespace

void DecodeNumbers(const std::string& r, FleetRecord& f) {
    f.Value(fv::kPrefix) = static_cast<int>(link::ReplyHex(r, 6, 2));
    f.Value(fv::kIdent) = Word(r, 8);
    f.Value(fv::kAux) = Word(r, 12);
    const long features = link::ReplyHex(r, 252, 2);
    const bool data = features & 64, fast = features & 128;
    f.Value(fv::kData) = data ? (fast ? 2 : 1) : 0;
    for (int i = 1; i <= 4; ++i) f.Value(fv::kGroup1 - 1 + i) = Word(r, 12 + 4 * i);
    const long category = link::ReplyHex(r, 248, 2);
    f.Value(fv::kCategory) = static_cast<int>(category & 15);
    for (int k = 1; k <= 20; ++k) {
        f.Value(fv::DirPrefix(k)) = static_cast<int>(link::ReplyHex(r, 26 + 6 * k, 2));
        f.Value(fv::DirIdent(k)) = Word(r, 28 + 6 * k);
    }
    for (int i = 1; i <= 6; ++i) f.Value(49 + i) = Word(r, 148 + 4 * i);
    for (int i = 1; i <= kNumberTexts; ++i) {
        std::string text = FitNumber(link::ReplyText(r, 162 + 14 * i, kNumberLength));
        frame::FToBlank(text);
        if (text == std::string(kNumberLength, ' ')) text = kUnusedNumber;
        f.Number(i) = text;
        const bool pstn = category & (256 >> i);
        f.Value(fv::Kind(i)) = text[0] == '.' ? 0 : (pstn ? 2 : 1);
    }
    // Bit 7 of the feature byte is the 9600-baud data rate (taken above), not a menu flag: the
    // numeric-menu flags travel in the network message and cannot be read back.
    const struct {
        int bit, value;
    } flags[] = {{32, fv::kAutoAckb},
                 {16, fv::kHighPriority},
                 {4, fv::kFoacsu},
                 {2, fv::kRqq},
                 {1, fv::kSdm2}};
    for (const auto& flag : flags) f.Value(flag.value) = (features & flag.bit) ? 1 : 0;
}

Next ReadNumbers(FleetSession& s) {
    frame::Kit& kit = s.kit;
    frame::Recording rec(s.prog.records, s.prog.Platform().clock, "read-numbers",
                         s.prog.comOptions);
    frame::Reply answer;
    {
        link::Link port(s.prog);
        port.SendFrame('A', "");
        kit.Colour(14, 0);
        kit.Locate(23, 1);
        kit.Print(s.Msg(msg::kInterrogating));
        kit.Colour(7, 0);
        answer = port.ReadReply();
        port.Close();
    }
    const std::string& reply = answer.bytes;
    rec.record.backup = reply;
    if (!answer.WellFormed()) {
        const std::string text =
            link::FailedReplyText(s.prog, answer, s.Msg(s.variant.readNumbersNoReply));
        kit.ShowMistake(text);
        rec.Finish(answer.FailedResult("no-reply"), text);
        return Next::kBoxScreenFromHelp;
    }
    if (answer.Unformatted()) {
        const std::string& text = s.Msg(msg::kNumbersUnformatted);
        kit.ShowMistake(text);
        rec.Finish("ok", text);
        return Next::kBoxScreenFromHelp;
    }
    DecodeNumbers(reply, s.fleet);
    // What the read screen shows of a mobile: the serial number and the software version as
    // they stand, the individual prefix and ident as the fleet takes them.
    rec.record.serial = link::ReplyText(reply, kSerialPos, kSerialLength);
    rec.record.radioVersion = link::ReplyText(reply, kVersionPos, kVersionLength);
    rec.record.prefix = s.fleet.Value(fv::kPrefix);
    rec.record.ident = s.fleet.Value(fv::kIdent);
    link::NoteBlockRead(rec.record, reply);
    rec.record.networkName = rec.record.readNetworkName;
    rec.Finish("ok", "");
    return Next::kFlagScreen;
}

}  // namespace vtr::fleet
