// The R option: one opening of the link, the interrogation, and the screen of what the radio
// holds.
#include "link/read-radio.h"

#include <optional>

#include "link/link.h"
#include "link/read-radio-layout.h"
#include "link/reply-fields.h"
#include "record/recorder.h"
#include "screen/message-ids.h"
#include "text/format.h"
#include "text/text-case.h"

namespace vtr::link {

namespace {

std::string LabelText(const frame::Kit& kit, const ScreenLabel& l) {
    return (l.message ? kit.Msg(l.message) : std::string()) + l.fixed;
}

// The binary digits of the flags byte, most significant first.
std::string FlagDigits(const std::string& reply) {
    // A reply too short to hold the byte reads as 0, so the result has eight digits in every case
    // and callers may index it freely. "C0" gives 11000000.
    long flags = ReplyHex(reply, kFlagsPos, 2);
    std::string bits;
    for (int b = 7; b >= 0; --b) bits += ((flags >> b) & 1) ? '1' : '0';
    return bits;
}

std::string Telephone(const std::string& reply, const ValueField& f) {
    std::string number = ReplyText(reply, f.pos, f.length);
    std::string kind;
    // For the first number the width is 7, so a category byte of 80 makes it PSTN. With the bit
    // clear, a leading F marks a number without a kind; this has to be tested before FToBlank
    // changes the text.
    if ((ReplyHex(reply, kCategoryPos, 2) >> f.width) & 1)
        kind = "PSTN/";
    else
        kind = (!number.empty() && number[0] == 'F') ? "..../" : "PABX/";
    frame::FToBlank(number);
    // Only a number that is present but entirely blank becomes 14 dots. An empty one, from a reply
    // that ends too early, stays empty behind its kind.
    bool unused = !number.empty() && number.find_first_not_of(' ') == std::string::npos;
    return kind + (unused ? std::string(14, '.') : number);
}

// The text of one value, empty when there is nothing to show.
std::string ValueText(const frame::Kit& kit, const std::string& reply, const ValueField& f) {
    using K = ValueKind;
    switch (f.kind) {
        case K::kText:
            return ReplyText(reply, f.pos, f.length);
        case K::kDecimal:
            return frame::ZeroPad(ReplyHex(reply, f.pos, f.length), f.width);
        // An empty text makes ShowValues skip the field, so a zero leaves its place on the screen
        // blank.
        case K::kDecimalNonZero: {
            long v = ReplyHex(reply, f.pos, f.length);
            return v ? frame::ZeroPad(v, f.width) : "";
        }
        case K::kSerialHex:
            if (ReplyText(reply, f.pos, 1) == "F") return "";
            return frame::ZeroPadSingle(static_cast<double>(ReplyHex(reply, f.pos, f.length)), 6);
        case K::kCategory: {
            std::string c = ReplyText(reply, f.pos, 1);
            // The digit 1 (code 49) becomes A (65), 2 becomes B.
            return c.empty()
                       ? ""
                       : std::string(1, static_cast<char>(static_cast<unsigned char>(c[0]) + 16));
        }
        case K::kHexChars: {
            std::string text;
            // One character per pair: "41" gives A. Pairs beyond the end of the reply are skipped,
            // since they would read as 0 and add NUL characters to the text.
            for (size_t i = 0; i < f.length; i += 2)
                if (!ReplyText(reply, f.pos + i, 2).empty())
                    text += static_cast<char>(ReplyHex(reply, f.pos + i, 2));
            return text;
        }
        case K::kDirectory: {
            // "7803E9" gives 120/1001. Prefixes from 128 on show " ST", which is as wide as three
            // digits, so the columns stay aligned.
            long prefix = ReplyHex(reply, f.pos, 2);
            return (prefix > 127 ? std::string(" ST") : frame::ZeroPad(prefix, 3)) + "/" +
                   frame::ZeroPad(ReplyHex(reply, f.pos + 2, 4), 4);
        }
        case K::kTelephone:
            return Telephone(reply, f);
        case K::kFlag: {
            // Widths run from 2 to 8 and count from 1, so the start stays within the eight digits.
            // BitsToMarks replaces the digit in place.
            std::string digit = FlagDigits(reply).substr(f.width - 1, 1);
            frame::BitsToMarks(digit, kit.yes, kit.no);
            return digit;
        }
        case K::kDataSpeed: {
            std::string bits = FlagDigits(reply);
            // The second digit is the data flag, the first the speed: C0 gives 9600, 40 gives
            // 1200, and 80 nothing because the flag is clear.
            if (bits[1] != '1') return "";
            return bits[0] == '1' ? "9600" : "1200";
        }
    }
    return "";
}

// The text of a label of the layout, nothing when none stands at the place.
std::string LabelAt(const frame::Kit& kit, const ReadLayout& layout, LabelPlace at) {
    if (at.row == 0) return "";
    for (const ScreenLabel& l : layout.labels) {
        if (l.row != at.row || l.col != at.col) continue;
        std::string text = LabelText(kit, l);
        if (at.part == 0) return text;
        // "IBI -     GBI -" splits behind the first dash into "IBI -" and the rest, whose leading
        // blanks Caption trims. A text without such a dash belongs wholly to part 1.
        size_t dash = text.find("- ");
        if (dash == std::string::npos) return at.part == 1 ? text : "";
        return at.part == 1 ? text.substr(0, dash + 1) : text.substr(dash + 1);
    }
    return "";
}

using frame::Trimmed;

std::string Caption(const frame::Kit& kit, const ReadLayout& layout, const ValueField& f) {
    std::string label = LabelAt(kit, layout, f.label);
    // Serves the data flag on portprog's screen, where no label stands at its place.
    if (label.empty() && f.message) label = kit.Msg(f.message);
    std::string heading = Trimmed(LabelAt(kit, layout, f.heading));
    label = Trimmed(label);
    return heading.empty() ? label : label.empty() ? heading : heading + " " + label;
}

// The values of one reply.
std::vector<ReadValue> ValuesOf(const frame::Kit& kit, const ReadLayout& layout,
                                const std::vector<ValueField>& fields, const std::string& reply) {
    // Values with an empty text are kept in the list with their captions; leaving them out is up
    // to whoever shows them.
    std::vector<ReadValue> values;
    for (const ValueField& f : fields)
        values.push_back(
            {f.item, f.index, Caption(kit, layout, f), ValueText(kit, reply, f), f.row, f.col});
    return values;
}

void ShowValues(frame::Kit& kit, const std::vector<ReadValue>& values) {
    for (const ReadValue& v : values)
        if (!v.text.empty()) kit.PrintAt(v.row, v.col, 7, v.text);
    kit.Foreground(7);
}

void DrawScreen(frame::Kit& kit, const ReadLayout& layout) {
    kit.ClearRows(4, 24);
    kit.PrintAt(3, 30, 14, kit.Msg(msg::kReadTitle));
    kit.Foreground(7);
    const Box& b = layout.box;
    kit.DrawBox(b.col, b.row, b.width, b.height, 2, 0, 0);
    for (const ScreenLabel& l : layout.labels)
        kit.PrintAt(l.row, l.col, l.colour, LabelText(kit, l));
    kit.Colour(14, 0);
    kit.Locate(23, 1);
    kit.Print(kit.Msg(msg::kInterrogating));
    kit.Colour(7, 0);
}

// The text shown for the item; empty when none.
std::string ShownText(const std::vector<ReadValue>& values, ReadItem item) {
    for (const ReadValue& v : values)
        if (v.item == item) return v.text;
    return "";
}

// Texts that are empty or hold anything but digits give no number. Prefix and ident come from at
// most four hex digits, so the conversion cannot overflow.
std::optional<int> ShownNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoi(text);
}

// The serial number, the software version and the identity as the screen shows them.
void KeepShownValues(const std::vector<ReadValue>& values, reg::Record& record) {
    // An empty text leaves the record as it is. This matters because the function runs twice for
    // portprog: the serial number kept from the identity reply survives the image, which has none.
    if (std::string serial = ShownText(values, ReadItem::kSerial); !serial.empty())
        record.serial = serial;
    if (std::string version = ShownText(values, ReadItem::kSoftware); !version.empty())
        record.radioVersion = version;
    if (auto prefix = ShownNumber(ShownText(values, ReadItem::kPrefix))) record.prefix = prefix;
    if (auto ident = ShownNumber(ShownText(values, ReadItem::kIdent))) record.ident = ident;
}

}  // namespace

RadioReading InterrogateRadio(frame::Program& program, frame::Recording& rec,
                              const ReadSteps& steps) {
    const ReadLayout& layout = ReadLayoutOf(program.profile.variant);
    const frame::Kit& kit = program.kit;
    RadioReading reading;
    Link link(program);
    // Mobprog's first command already asks for the image. Portprog sends R first and A only after
    // a well-formed answer, on the same opening of the link.
    link.SendFrame(layout.interrogation, "");
    if (steps.asked) steps.asked();

    frame::Reply reply;
    if (layout.readsIdentity) {
        reply = link.ReadReply();
        if (reply.WellFormed()) {
            reading.identity = ValuesOf(kit, layout, layout.identityValues, reply.bytes);
            if (steps.identified) steps.identified(reading.identity);
            KeepShownValues(reading.identity, rec.record);
            link.SendFrame('A', "");
        }
    }
    // Skipped when the identity reply failed: no A was sent then, and the failed reply is the one
    // reported below.
    if (!layout.readsIdentity || reply.WellFormed()) reply = link.ReadReply();
    link.Close();
    // Done before the form is checked, so the record keeps an image reply even when it turns out
    // to be malformed. The command test keeps an R reply out of the backup.
    if (reply.command == 'A') rec.record.backup = reply.bytes;
    if (!reply.WellFormed()) {
        reading.result = reply.FailedResult("no-reply");
        reading.mistake = FailedReplyText(program, reply, kit.Msg(layout.noReplyMessage));
        return reading;
    }
    const std::string& image = reply.bytes;
    NoteBlockRead(rec.record, image);
    // readPrefix and readNetworkName are noted together, so a prefix means that the reply held a
    // block and the name is valid.
    if (rec.record.readPrefix) rec.record.networkName = rec.record.readNetworkName;
    reading.result = "ok";
    // An unformatted radio did answer, so the result stays "ok" while the mistake carries the text
    // for the operator and the image values stay empty.
    if (layout.checksUnformatted && reply.Unformatted()) {
        reading.mistake = kit.Msg(msg::kReadUnformatted);
        return reading;
    }
    reading.image = ValuesOf(kit, layout, layout.imageValues, image);
    KeepShownValues(reading.image, rec.record);
    return reading;
}

void ReadRadio(frame::Program& program) {
    const ReadLayout& layout = ReadLayoutOf(program.profile.variant);
    frame::Kit& kit = program.kit;
    frame::Recording rec(program.records, program.Platform().clock, "read", program.comOptions);
    ReadSteps steps;
    // Both steps capture by reference; they are called only inside InterrogateRadio, while kit and
    // layout are still alive.
    steps.asked = [&kit, &layout] { DrawScreen(kit, layout); };
    steps.identified = [&kit](const std::vector<ReadValue>& values) { ShowValues(kit, values); };
    RadioReading reading = InterrogateRadio(program, rec, steps);
    // Tests the text and not the result, because an unformatted radio has a message although its
    // result is "ok".
    if (!reading.mistake.empty()) {
        kit.ShowMistake(reading.mistake);
        rec.Finish(reading.result, reading.mistake);
        return;
    }
    // Only the image values are left to show; portprog's identity values were drawn by the
    // identified step before A was sent.
    ShowValues(kit, reading.image);
    // The screen of values is the result, no message: the register is told before the operator
    // leaves it.
    rec.Finish("ok", "");
    // Any other answer, an empty one included, brings the prompt back.
    while (kit.EditLine(kit.Msg(msg::kReadReturn), 1, frame::kModeUpper) != "R") {
    }
}

}  // namespace vtr::link
