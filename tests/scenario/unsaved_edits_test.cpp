// Leaving with edits not yet saved, in every option that edits a list or a record: the list
// options (quickdial, directory text, alternative networks, open channels), the fleet screens
// and the network option. A changed list or record is never dropped without the save question;
// one left as its file holds it (an entry refused, a value typed over with itself) leaves at
// once.
#include <gtest/gtest.h>

#include "fleet/dirtext-list.h"
#include "fleet/quickdial-list.h"
#include "network/alt-table.h"
#include "network/opc-record.h"
#include "tests/scenario/fleet_fixture.h"
#include "tests/scenario/list_helpers.h"
#include "tests/scenario/meanwhile.h"
#include "tests/scenario/network_helpers.h"

namespace vtr::test {
namespace {

const std::string kQuestion = "Do you want to save this list back to disk (Y/N) [ ]";

bool Asked(const Scenario& s) {
    return s.Seen(23, 2, kQuestion);
}

// One list option with an existing file L1 and the keys that edit its list.
struct ListCase {
    std::string name;
    bool mobile;
    std::string open;  // from the main menu to the file name prompt
    std::string ext;
    std::string contents;  // of L1
    std::string edit;      // at the option menu: changes the list and comes back to the menu
    std::string edited;    // the file after the change was saved
    std::string same;      // types an entry over with the value it had
    std::string refused;   // an entry the editor refuses ("": none)
};

std::vector<ListCase> ListCases() {
    fleet::QuickdialList q;
    q.Entry(1) = "111";
    fleet::QuickdialList q2 = q;
    q2.Entry(1) = "222";
    fleet::DirectoryText d = fleet::DirectoryText::New();
    fleet::DirectoryText d2 = d;
    d2.Entry(1) = "  AB";
    network::AltTable a2;
    a2.Entry(1) = 1;
    network::OpenChannelRecord o = network::OpenChannelRecord::New();
    o.At(1) = 45.05f;
    network::OpenChannelRecord o2 = o;
    o2.At(1) = -45.05f;
    const std::string alt = network::FormatAltFile({});
    const std::string altEdited = network::FormatAltFile(a2);
    return {
        {"quickdial", false, "Q", ".QDL", fleet::FormatQuickdialFile(q), "E222\r{ESC}{ESC}",
         fleet::FormatQuickdialFile(q2), "E111\r{ESC}{ESC}", ""},
        {"directory text", false, "E", ".DRT", fleet::FormatDirectoryFile(d), "EAB\r{ESC}{ESC}",
         fleet::FormatDirectoryFile(d2), "EDR01\r{ESC}{ESC}", ""},
        // LZ 5 of a regional network is refused.
        {"portprog networks", false, "A", ".ATL", alt, "E1{ESC}{ESC}", altEdited, "E0{ESC}{ESC}",
         "E05{ESC}{ESC}"},
        {"mobprog networks", true, "A", ".ATL", alt, "E1{ESC}{ESC}", altEdited, "E0{ESC}{ESC}",
         "E05{ESC}{ESC}"},
        // 45.050 is the I.F it was; 45.1 is refused.
        {"open channels", false, "ODEMO12\r", ".OPC", network::FormatOpcFile(o),
         "E-45.05\r{ESC}{ESC}", network::FormatOpcFile(o2), "E45.050\r{ESC}{ESC}", "E45.1\r{ESC}"},
    };
}

TEST(UnsavedEdits, ListOptionsAskAtEscWhenTheListChanged) {
    for (const ListCase& c : ListCases()) {
        const std::string file = "L1" + c.ext;
        const std::string open = c.open + "L1\r";
        auto fixture = [&] {
            auto b = std::make_unique<RadioFixture>(c.mobile);
            b->s.WriteFile(file, c.contents);
            return b;
        };
        {  // Changed, No: the file as it was.
            auto b = fixture();
            b->s.Run(open + c.edit + "{ESC}" + "N");
            EXPECT_TRUE(Asked(b->s)) << c.name << "\n" << b->s.Dump();
            EXPECT_TRUE(b->OnMainScreen()) << c.name << "\n" << b->s.Dump();
            EXPECT_EQ(b->s.ReadFile(file), c.contents) << c.name;
        }
        {  // Changed, Yes: saved under the current name, then the main menu.
            auto b = fixture();
            b->s.Run(open + c.edit + "{ESC}" + "Y");
            EXPECT_TRUE(b->OnMainScreen()) << c.name << "\n" << b->s.Dump();
            EXPECT_EQ(b->s.ReadFile(file), c.edited) << c.name;
        }
        // Left as the file holds it: out at once.
        std::vector<std::string> unchanged = {"", c.same};
        if (!c.refused.empty()) unchanged.push_back(c.refused);
        for (const std::string& keys : unchanged) {
            auto b = fixture();
            b->s.Run(open + keys + "{ESC}");
            EXPECT_FALSE(Asked(b->s)) << c.name << " " << keys;
            EXPECT_TRUE(b->OnMainScreen()) << c.name << " " << keys << "\n" << b->s.Dump();
            EXPECT_EQ(b->s.ReadFile(file), c.contents) << c.name;
        }
        {  // Saved after the edit: out at once. Edited after a save: the question.
            auto b = fixture();
            b->s.Run(open + c.edit + "S" + "{ESC}");
            EXPECT_FALSE(Asked(b->s)) << c.name;
            EXPECT_TRUE(b->OnMainScreen()) << c.name;
            EXPECT_EQ(b->s.ReadFile(file), c.edited) << c.name;
            auto a = fixture();
            a->s.Run(open + "S" + c.edit + "{ESC}");
            EXPECT_EQ(a->s.Text(23, 2, static_cast<int>(kQuestion.size())), kQuestion) << c.name;
        }
        {  // Yes, but another program changed the file and the operator keeps it: the list
           // stays and the menu comes back; the next ESC asks again.
            auto b = fixture();
            const std::string theirs = c.contents + "\r\n";
            Meanwhile meanwhile(b->s);
            meanwhile.At(6, [&] { b->s.WriteFile(file, theirs); });
            std::string seenAfterNo;
            meanwhile.At(3, [&] { seenAfterNo = b->s.ReadFile(file); });
            b->s.Run(open + c.edit + "{ESC}" + "Y" + "N" + "{ESC}" + "Y" + "Y");
            ASSERT_TRUE(meanwhile.AllDone()) << c.name;
            EXPECT_EQ(seenAfterNo, theirs) << c.name;
            EXPECT_TRUE(b->OnMainScreen()) << c.name << "\n" << b->s.Dump();
            EXPECT_EQ(b->s.ReadFile(file), c.edited) << c.name;
        }
        {  // A new file: unchanged leaves without a file; changed and Yes makes it.
            auto b = fixture();
            b->s.Run(c.open + "NEW\r" + "{ESC}");
            EXPECT_FALSE(Asked(b->s)) << c.name;
            EXPECT_FALSE(b->s.HasFile("NEW" + c.ext)) << c.name;
            b->s.Run(c.open + "NEW\r" + c.edit + "{ESC}" + "Y");
            EXPECT_EQ(b->s.ReadFile("NEW" + c.ext), c.edited) << c.name;
        }
    }
}

TEST(UnsavedEdits, UploadCountsByWhatItBrought) {
    struct Case {
        bool mobile;
        std::string keys;  // to the menu of the file, then the upload
        std::function<void(radio::Radio&)> radio;
        bool asks;
    };
    fleet::QuickdialList q;
    q.Entry(1) = "111";
    const std::string kMixed = "8253" + std::string(20, '0') + "5AA5";
    const Case cases[] = {
        {false, "QL1\rU", [](radio::Radio& r) { r.State().quickdial[0] = "111"; }, false},
        {false, "QL1\rU", [](radio::Radio& r) { r.State().quickdial[0] = "999"; }, true},
        {false, "AL1\rU", [](radio::Radio&) {}, false},  // the radio's table is empty too
        {false, "AL1\rU", [&](radio::Radio& r) { r.State().altNetworks = kMixed; }, true},
        {true, "AL1\rU", [&](radio::Radio& r) { r.State().altNetworks = kMixed; }, true},
    };
    for (const Case& c : cases) {
        RadioFixture b(c.mobile);
        b.s.WriteFile("L1.QDL", fleet::FormatQuickdialFile(q));
        b.s.WriteFile("L1.ATL", network::FormatAltFile({}));
        c.radio(b.radio);
        b.s.Run(c.keys + "{ESC}" + "N");
        EXPECT_EQ(Asked(b.s), c.asks) << c.keys << " " << c.asks << "\n" << b.s.Dump();
        EXPECT_TRUE(b.OnMainScreen()) << c.keys;
    }
}

TEST(UnsavedEdits, KeysThatReadAnotherFileAskFirst) {
    struct Case {
        bool mobile;
        std::string keys;  // open L1, edit entry 1, then the key
        std::string ext;
        std::string prompt;  // the file prompt that follows
        std::string edited;  // L1 saved with the edit
    };
    fleet::QuickdialList q;
    q.Entry(1) = "222";
    network::AltTable a;
    a.Entry(1) = 1;
    const Case cases[] = {
        {false, "QL1\rE222\r{ESC}{ESC}F", ".QDL", "Enter filename [",
         fleet::FormatQuickdialFile(q)},
        {false, "AL1\rE1{ESC}{ESC}F", ".ATL", "Enter filename -  [", network::FormatAltFile(a)},
        {true, "AL1\rE1{ESC}{ESC}R", ".ATL", "Enter filename -  [", network::FormatAltFile(a)},
    };
    for (const Case& c : cases) {
        for (char answer : {'Y', 'N'}) {
            RadioFixture b(c.mobile);
            const std::string before =
                c.ext == ".QDL" ? fleet::FormatQuickdialFile({}) : network::FormatAltFile({});
            b.s.WriteFile("L1" + c.ext, before);
            b.s.Run(c.keys + answer);
            EXPECT_TRUE(Asked(b.s)) << c.keys;
            EXPECT_EQ(b.s.Text(23, 2, static_cast<int>(c.prompt.size())), c.prompt)
                << c.keys << "\n"
                << b.s.Dump();
            EXPECT_EQ(b.s.ReadFile("L1" + c.ext), answer == 'Y' ? c.edited : before) << c.keys;
        }
        // Nothing changed: straight to the file prompt.
        RadioFixture b(c.mobile);
        b.s.Run(c.keys.substr(0, 4) + c.keys.back());
        EXPECT_FALSE(Asked(b.s)) << c.keys;
        EXPECT_EQ(b.s.Text(23, 2, static_cast<int>(c.prompt.size())), c.prompt) << c.keys;
    }
}

TEST(UnsavedEdits, FleetChangeAfterSaveClearsTheSavedMark) {
    struct Case {
        bool mobile;
        std::string afterSave;  // keys on the box screen after [S]
        bool asks;
    };
    const Case cases[] = {
        {false, "{RIGHT} 77\r", true},     // a box edit
        {true, "{RIGHT} 77\r", true},      // the same in mobprog
        {false, "{RIGHT} 1234\r", false},  // the ident typed over with itself
        {false, "{RIGHT} 9000\r", false},  // refused; ESC in the box leaves
        {false, "{DOWN}{DOWN}F", true},    // [F] fills directory entry 2
        {false, "PYCN", true},             // programmed, then the consecutive ident
        {false, "PY", false},              // programmed: the record is as it was
        {true, "RN", true},                // mobprog's [R] read the mobile's numbers
        {true, "RY", true},  // the same, and ESC at the first flag question that follows
        {false, "{RIGHT} 77\r{LEFT} 1234\r", false},  // changed and changed back
    };
    for (const Case& c : cases) {
        FleetFixture b(c.mobile);
        b.WriteFleet(SampleFleet());
        // "PY" ends with the question of the next radio: N there leaves the option.
        const std::string leave = c.afterSave == "PY" ? "N" : "{ESC}";
        b.s.Run(kToBoxes + "S" + c.afterSave + leave);
        EXPECT_EQ(Asked(b.s), c.asks) << c.afterSave << "\n" << b.s.Dump();
        EXPECT_EQ(b.SavedFleet(), SampleFleet()) << c.afterSave;  // as [S] wrote it
    }
    // The answers: Yes saves the change, No leaves the file as [S] wrote it.
    for (char answer : {'Y', 'N'}) {
        FleetFixture b(false);
        b.WriteFleet(SampleFleet());
        b.s.Run(kToBoxes + "S" + "{RIGHT} 77\r" + "{ESC}" + answer);
        EXPECT_TRUE(b.OnMainScreen());
        EXPECT_EQ(b.SavedFleet().Value(2), answer == 'Y' ? 77 : 1234);
    }
}

using namespace net;

bool AtMainMenu(const Scenario& s) {
    return s.Row(23).rfind(" Enter Option [ ]", 0) == 0;
}

TEST(UnsavedEdits, NetworkAsksAtEscFromValueOne) {
    const std::string kOld = Lines(NewRecordLines({{42, 9}}));
    const std::string kEsc14 = [] {
        std::string k;
        for (int i = 0; i < 14; ++i) k += "{ESC}";
        return k;
    }();
    // Value 13 typed as 7, then ESC from value 14 down to value 1 and out.
    const std::string kChange13 = Open("OLD") + Keys({{13, "7\r"}}, 13) + kEsc14;
    struct Case {
        std::string name;
        std::string keys;
        bool asks;
        std::string file;  // OLD.NET afterwards
    };
    const Case cases[] = {
        {"unchanged", Open("OLD") + "{ESC}", false, kOld},
        {"typed over with itself", Open("OLD") + "0\r{UP}{ESC}", false, kOld},
        {"refused", Open("OLD") + Keys({}, 12) + "0\r" + kEsc14.substr(5), false, kOld},
        {"changed, No", kChange13 + "N", true, kOld},
        // Yes takes the save path: the one-key prompt, then the save.
        {"changed, Yes", kChange13 + "Y" + "x", true, Lines(NewRecordLines({{13, 7}, {42, 9}}))},
    };
    for (const Case& c : cases) {
        RadioFixture b;
        b.s.WriteFile("OLD.NET", kOld);
        b.s.Run(c.keys);
        EXPECT_EQ(Asked(b.s), c.asks) << c.name;
        EXPECT_TRUE(AtMainMenu(b.s)) << c.name << "\n" << b.s.Dump();
        EXPECT_EQ(b.s.ReadFile("OLD.NET"), c.file) << c.name;
    }

    // Yes with System Feature bit 7: the master channel step is part of the save path.
    RadioFixture m;
    m.s.WriteFile("OLD.NET", Lines(NewRecordLines({{41, 0x80}, {42, 9}})));
    m.s.WriteFile("MASTER.CLN", "123\r\n");
    m.s.Run(kChange13 + "Y" + "MASTER\r" + "x");
    EXPECT_TRUE(AtMainMenu(m.s)) << m.s.Dump();
    EXPECT_EQ(
        m.s.ReadFile("OLD.NET"),
        Lines(NewRecordLines({{13, 7}, {41, 0x80}, {42, 9}, {43, 1024}, {44, 2048}, {45, 3072}})));

    // Yes with values never reached: the editor asks for the first one outside its limits,
    // and the record is saved once the walk is through.
    RadioFixture n;
    const std::string toQuestion = Open("NEW") + "1\r{UP}{ESC}";
    n.s.Run(toQuestion + "Y");
    EXPECT_EQ(n.s.Row(23).substr(0, 40), " Enter Lowest Network Channel  (1-1023) ") << n.s.Dump();
    EXPECT_EQ(n.s.Bg(16, 28), 7);
    EXPECT_EQ(n.s.Text(4, 30, 4), "0001");
    EXPECT_FALSE(n.s.HasFile("NEW.NET"));
    std::string rest;
    for (int v = 13; v <= 41; ++v)
        rest += kNewRecordEntries.count(v) ? kNewRecordEntries.at(v) : std::string("\r");
    n.s.Run(toQuestion + "Y" + rest + "x" + Keys({{1, "9\r"}}, 32) + "x");
    EXPECT_TRUE(AtMainMenu(n.s)) << n.s.Dump();
    EXPECT_EQ(n.s.ReadFile("NEW.NET"), Lines(NewRecordLines({{1, 1}, {42, 9}})));
}

}  // namespace
}  // namespace vtr::test
