#include "cli/read-mode.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/run-error-line.h"
#include "link/read-radio.h"
#include "platform/cp437.h"
#include "register/report.h"
#include "text/text-case.h"
#include "text/utf8-text.h"

namespace vtr::cli {

namespace {

using link::ReadItem;
using link::ReadValue;
using Json = nlohmann::ordered_json;

using frame::Trimmed;

// A text of the radio as the screen shows it: the characters above 127 as their code page 437
// glyphs, in UTF-8.
std::string Utf8(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else
            frame::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
    return out;
}

// The values of both replies in the order of the listing.
std::vector<ReadValue> Listed(const link::RadioReading& reading) {
    std::vector<ReadValue> all = reading.identity;
    all.insert(all.end(), reading.image.begin(), reading.image.end());
    // Sorts by item first, then by index within the item. Being stable, it leaves values equal in
    // both in the order they were joined, identity before image.
    std::stable_sort(all.begin(), all.end(), [](const ReadValue& a, const ReadValue& b) {
        return a.item != b.item ? a.item < b.item : a.index < b.index;
    });
    return all;
}

// "Serial Number -" -> "Serial Number".
std::string Name(const std::string& label) {
    std::string name = Trimmed(label);
    // The second trim removes the space that stood before the dash. One dash at most is taken off,
    // and a dash inside the label stays.
    if (!name.empty() && name.back() == '-') name = Trimmed(name.substr(0, name.size() - 1));
    return name;
}

std::string Text(const std::vector<ReadValue>& values) {
    std::string out;
    for (const ReadValue& v : values) {
        // An empty value still gets its line, as the label and a colon with no space after it.
        std::string text = reg::Printable(Utf8(Trimmed(v.text)));
        out += Name(v.label) + ":" + (text.empty() ? "" : " " + text) + "\n";
    }
    return out;
}

// A text, null when the screen shows none.
Json TextField(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

// A decimal the screen shows, null when it shows none.
Json Number(const std::string& text) {
    // Nine digits at most keep std::stol in range even where long has 32 bits: 999999999 fits. A
    // sign, a dot or an inner space also gives null. Leading zeros are lost, so "0001" becomes 1.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return Json();
    return std::stol(text);
}

// The flags by their bit, from bit 6 down.
const char* const kFlagNames[] = {"",     "data",   "auto_ackb", "hp_rqs",
                                  "ackb", "foacsu", "rqq",       "sdm2"};

// A directory entry: "100/1001", " ST/0001" (a status entry, no prefix).
Json Directory(const std::string& text) {
    // Without a slash the whole text counts as prefix and ident becomes null. " ST/0001" gives
    // prefix null, status true, ident 1; "100/1001" gives 100, false, 1001.
    size_t slash = text.find('/');
    std::string prefix = Trimmed(text.substr(0, slash));
    std::string ident = slash == std::string::npos ? "" : text.substr(slash + 1);
    bool status = prefix == "ST";
    return {
        {"prefix", status ? Json() : Number(prefix)}, {"status", status}, {"ident", Number(ident)}};
}

// A telephone number: "PSTN/01234567", "PABX/200", "..../.............." (the kind unknown, the
// number unused).
Json Telephone(const std::string& text) {
    size_t slash = text.find('/');
    std::string kind = text.substr(0, slash);
    std::string number = slash == std::string::npos ? "" : Trimmed(text.substr(slash + 1));
    // A number of dots alone, or none at all, becomes an empty string here, not null. It stays a
    // string in the JSON so that the leading zero of "01234567" survives.
    if (number.find_first_not_of('.') == std::string::npos) number.clear();
    return {{"kind", kind == "PSTN" || kind == "PABX" ? Json(kind) : Json()},
            {"number", Utf8(number)}};
}

// Fields appear in the order the sorted values first bring them, and a value the radio did not
// give leaves its key out. Groups, directory entries and telephones collect in arrays, which
// push_back creates on first use; for the single fields a repeated item overwrites the earlier
// one. yes is the character that marks a set flag.
Json JsonObject(const std::vector<ReadValue>& values, char yes) {
    Json j = Json::object();
    for (const ReadValue& v : values) {
        std::string text = Trimmed(v.text);
        switch (v.item) {
            case ReadItem::kSoftware:
                j["software_version"] = TextField(Utf8(text));
                break;
            case ReadItem::kCategory:
                j["category"] = TextField(Utf8(text));
                break;
            case ReadItem::kSerial:
                j["serial"] = TextField(Utf8(text));
                break;
            case ReadItem::kPrefix:
                j["prefix"] = Number(text);
                break;
            case ReadItem::kIdent:
                j["ident"] = Number(text);
                break;
            case ReadItem::kAux:
                j["aux_ident"] = Number(text);
                break;
            case ReadItem::kStandard:
                j["standard"] = TextField(Utf8(text));
                break;
            case ReadItem::kChannels:
                j["channels"] = TextField(Utf8(text));
                break;
            case ReadItem::kNetwork:
                j["network"] = TextField(Utf8(text));
                break;
            case ReadItem::kGroup:
                j["groups"].push_back(Number(text));
                break;
            case ReadItem::kDirectory:
                j["directory"].push_back(Directory(v.text));
                break;
            case ReadItem::kIbi:
                j["ibi"] = Number(text);
                break;
            case ReadItem::kGbi:
                j["gbi"] = Number(text);
                break;
            case ReadItem::kTelephone:
                j["telephones"].push_back(Telephone(text));
                break;
            case ReadItem::kDataSpeed:
                j["data_speed"] = Number(text);
                break;
            case ReadItem::kFlag:
                // The range check keeps the index inside kFlagNames and passes over its nameless
                // entry 0. A flag is true when its trimmed text is exactly the yes character, and
                // false for anything else, blank included.
                if (v.index >= 1 && v.index <= 7)
                    j["flags"][kFlagNames[v.index]] = text == std::string(1, yes);
                break;
        }
    }
    return j;
}

// The place of the R option in the menu, for the general error text.
int ReadPlace(const frame::Profile& profile) {
    // target() yields a pointer only when the option holds a plain function of this exact type,
    // which is then compared with ReadRadio. A menu without that option gives 0.
    for (const frame::MenuOption& o : profile.options)
        if (auto* run = o.run.target<void (*)(frame::Program&)>(); run && *run == link::ReadRadio)
            return o.place;
    return 0;
}

int Read(CliContext& c, frame::Program& program) {
    // The record is begun before the interrogation, which works with it. If a RunError leaves this
    // function, neither Finish below is reached and RunRead completes the record instead.
    frame::Recording rec(program.records, c.machine.clock, "read", program.comOptions);
    link::RadioReading reading = link::InterrogateRadio(program, rec, {});
    // A mistake reported by the interrogation ends the run with nothing on standard output. The
    // operator sees the text trimmed; the record keeps it as it came.
    if (!reading.mistake.empty()) {
        c.err << c.program << ": " << PortText(program) << ": " << Trimmed(reading.mistake) << "\n";
        rec.Finish(reading.result, reading.mistake);
        return kExitFailed;
    }
    std::vector<ReadValue> values = Listed(reading);
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw and lose the whole listing.
    if (c.args.Has("--json"))
        c.out << JsonObject(values, program.kit.yes)
                     .dump(2, ' ', false, Json::error_handler_t::replace)
              << "\n";
    else
        c.out << Text(values);
    // The listing is pushed out before the record is finished with the result.
    c.out.flush();
    rec.Finish(reading.result, "");
    return kExitOk;
}

}  // namespace

int RunRead(CliContext& c, frame::Program& program) {
    program.place = ReadPlace(program.profile);
    try {
        return Read(c, program);
    } catch (const RunError& e) {
        // As the general error handler of the screens: its text, and the record with it.
        std::string text = frame::RunErrorText(program, e);
        c.err << c.program << ": " << RunErrorLine(PortText(program), text, e) << "\n";
        frame::FinishInterrupted(program.records, e, text);
        return kExitFailed;
    }
}

}  // namespace vtr::cli
