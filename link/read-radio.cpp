// The R option: one opening of the link, the interrogation, and the screen of what the radio
// holds.
#include "link/read-radio.h"

#include <optional>

#include "frame/format.h"
#include "frame/message-ids.h"
#include "frame/recorder.h"
#include "link/link.h"
#include "link/read-radio-layout.h"
#include "link/reply-fields.h"

namespace vtr::link {

namespace {

std::string LabelText(const frame::Kit& kit, const ScreenLabel& l) {
    return (l.message ? kit.Msg(l.message) : std::string()) + l.fixed;
}

// The binary digits of the flags byte, most significant first.
std::string FlagDigits(const std::string& reply) {
    long flags = ReplyHex(reply, kFlagsPos, 2);
    std::string bits;
    for (int b = 7; b >= 0; --b) bits += ((flags >> b) & 1) ? '1' : '0';
    return bits;
}

std::string Telephone(const std::string& reply, const ValueField& f) {
    std::string number = ReplyText(reply, f.pos, f.length);
    std::string kind;
    if ((ReplyHex(reply, kCategoryPos, 2) >> f.width) & 1)
        kind = "PSTN/";
    else
        kind = (!number.empty() && number[0] == 'F') ? "..../" : "PABX/";
    frame::FToBlank(number);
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
        case K::kDecimalNonZero: {
            long v = ReplyHex(reply, f.pos, f.length);
            return v ? frame::ZeroPad(v, f.width) : "";
        }
        case K::kSerialHex:
            if (ReplyText(reply, f.pos, 1) == "F") return "";
            return frame::ZeroPadSingle(static_cast<double>(ReplyHex(reply, f.pos, f.length)), 6);
        case K::kCategory: {
            std::string c = ReplyText(reply, f.pos, 1);
            return c.empty()
                       ? ""
                       : std::string(1, static_cast<char>(static_cast<unsigned char>(c[0]) + 16));
        }
        case K::kHexChars: {
            std::string text;
            for (size_t i = 0; i < f.length; i += 2)
                if (!ReplyText(reply, f.pos + i, 2).empty())
                    text += static_cast<char>(ReplyHex(reply, f.pos + i, 2));
            return text;
        }
        case K::kDirectory: {
            long prefix = ReplyHex(reply, f.pos, 2);
            return (prefix > 127 ? std::string(" ST") : frame::ZeroPad(prefix, 3)) + "/" +
                   frame::ZeroPad(ReplyHex(reply, f.pos + 2, 4), 4);
        }
        case K::kTelephone:
            return Telephone(reply, f);
        case K::kFlag: {
            std::string digit = FlagDigits(reply).substr(f.width - 1, 1);
            frame::BitsToMarks(digit, kit.yes, kit.no);
            return digit;
        }
        case K::kDataSpeed: {
            std::string bits = FlagDigits(reply);
            if (bits[1] != '1') return "";
            return bits[0] == '1' ? "9600" : "1200";
        }
    }
    return "";
}

void ShowValues(frame::Kit& kit, const std::vector<ValueField>& fields, const std::string& reply) {
    for (const ValueField& f : fields) {
        std::string text = ValueText(kit, reply, f);
        if (!text.empty()) kit.PrintAt(f.row, f.col, 7, text);
    }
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

// Where the screen shows the values the register keeps of a read.
struct Place {
    int row, col;
};
constexpr Place kSoftwarePlace{4, 16}, kSerialPlace{4, 66}, kPrefixPlace{6, 18}, kIdentPlace{6, 41};

// The text the screen shows at the place from the fields of one reply; empty when none.
std::string ShownAt(const frame::Kit& kit, const std::vector<ValueField>& fields,
                    const std::string& reply, Place at) {
    for (const ValueField& f : fields)
        if (f.row == at.row && f.col == at.col) return ValueText(kit, reply, f);
    return "";
}

std::optional<int> ShownNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoi(text);
}

// The serial number, the software version and the identity as the screen shows them from
// the reply.
void KeepShownValues(const frame::Kit& kit, const std::vector<ValueField>& fields,
                     const std::string& reply, reg::Record& record) {
    if (std::string serial = ShownAt(kit, fields, reply, kSerialPlace); !serial.empty())
        record.serial = serial;
    if (std::string version = ShownAt(kit, fields, reply, kSoftwarePlace); !version.empty())
        record.radioVersion = version;
    if (auto prefix = ShownNumber(ShownAt(kit, fields, reply, kPrefixPlace)))
        record.prefix = prefix;
    if (auto ident = ShownNumber(ShownAt(kit, fields, reply, kIdentPlace))) record.ident = ident;
}

}  // namespace

void ReadRadio(frame::Program& program) {
    const ReadLayout& layout = ReadLayoutOf(program.profile.variant);
    frame::Kit& kit = program.kit;
    frame::Recording rec(program.records, program.Platform().clock, "read", program.comOptions);
    Link link(program);
    link.SendFrame(layout.interrogation, "");
    DrawScreen(kit, layout);

    std::string image;
    bool replied = true;
    if (layout.readsIdentity) {
        std::string identity = link.ReadReply();
        replied = !identity.empty();
        if (replied) {
            ShowValues(kit, layout.identityValues, identity);
            KeepShownValues(kit, layout.identityValues, identity, rec.record);
            link.SendFrame('A', "");
        }
    }
    if (replied) {
        image = link.ReadReply();
        replied = !image.empty();
    }
    link.Close();
    if (!replied) {
        const std::string& text = kit.Msg(layout.noReplyMessage);
        kit.ShowMistake(text);
        rec.Finish("no-reply", text);
        return;
    }
    rec.record.backup = image;
    if (layout.checksUnformatted && image.size() == 5) {
        const std::string& text = kit.Msg(msg::kReadUnformatted);
        kit.ShowMistake(text);
        rec.Finish("ok", text);
        return;
    }
    ShowValues(kit, layout.imageValues, image);
    KeepShownValues(kit, layout.imageValues, image, rec.record);
    // The screen of values is the result, no message: the register is told before the operator
    // leaves it.
    rec.Finish("ok", "");
    while (kit.EditLine(kit.Msg(msg::kReadReturn), 1, frame::kModeUpper) != "R") {
    }
}

}  // namespace vtr::link
