#include "network/alt-option.h"

#include "link/link.h"
#include "network/alt-table.h"
#include "platform/files.h"
#include "record/recorder.h"
#include "record/sha256.h"
#include "screen/bracket-value.h"
#include "screen/list-file.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "screen/save-question.h"
#include "text/format.h"

namespace vtr::network {

namespace {

const char* const kColumnHeader = "Nat/Reg     Lz         La      NET/OPID";

class AltOption {
  public:
    AltOption(frame::Program& program, const AltVariant& variant)
        : prog_(program), kit_(program.kit), v_(variant) {}

    // ChooseFile must succeed before DrawTable, because it loads the table and name to be shown
    // and blanks rows 4 to 17 on the way.
    void Run() {
        for (;;) {
            DrawFrame();
            if (!ChooseFile()) return;
            DrawTable();
            if (!Menu()) return;  // false: leave; true: choose another file
        }
    }

  private:
    const std::string& Msg(int n) const { return kit_.Msg(n); }
    platform::Files& Files() { return prog_.Platform().files; }

    void DrawFrame() {
        kit_.ClearRows(4, 23);
        DrawRule();
        kit_.PrintAt(3, 26, 14, Msg(msg::kAltTitle));
        kit_.Foreground(7);
    }

    void DrawRule() {
        kit_.PrintAt(18, 1, 1, std::string(79, '-'));
        kit_.Foreground(7);
    }

    // The file prompt; false when the operator leaves.
    bool ChooseFile() {
        for (;;) {
            kit_.ClearRows(4, 17);
            kit_.ListFiles("ATL");
            auto fileName = frame::AskListFileName(kit_, ".ATL", Msg(msg::kFileNamePrompt) + " - ");
            if (!fileName) {
                // Without this flag an empty result only clears the rows, lists the files and asks
                // again.
                if (v_.leaveOnEmptyName) return false;
                continue;
            }
            kit_.ClearRows(4, 17);
            if (auto found = Files().Find(*fileName)) {
                // ParseAltFile throws on a damaged file before anything is assigned, so the table
                // and name then keep their former values.
                table_ = ParseAltFile(Files().Read(*found));
                existed_ = true;
            } else {
                // An unknown name is accepted as a new table of zeros; no file is written until a
                // save.
                table_ = AltTable{};
                existed_ = false;
            }
            onDisk_.Take(table_);
            fileName_ = *fileName;
            return true;
        }
    }

    void DrawStatus() {
        // The full rule goes down first, so that dashes replace the remains of a longer earlier
        // name before the status is laid over it from column 28.
        DrawRule();
        kit_.PrintAt(18, 28, 2, Msg(existed_ ? msg::kExistingFile : msg::kNewFile) + fileName_);
        kit_.Foreground(7);
    }

    void DrawTable() {
        DrawStatus();
        kit_.PrintAt(6, 22, 3, kColumnHeader);
        // Row n + 6 puts network 2 on row 8 and network 7 on row 13, the rows that the layout
        // table gives their entries.
        for (int n = kAltFirstNetwork; n <= kAltLastNetwork; ++n)
            kit_.PrintAt(n + 6, 4, 3, Msg(msg::kNetworkNo) + " " + frame::NumText(n) + " ");
        DrawEntries();
    }

    void DrawEntries() {
        for (int k = 1; k <= kAltEntries; ++k) ShowEntry(k, false);
    }

    void ShowEntry(int k, bool current) {
        const AltEntryLayout& e = AltLayout()[k];
        kit_.PrintAt(e.row, e.column, 3, " [");
        int value = table_.Entry(k);
        frame::ShowBracketValue(
            kit_, e.kind == AltKind::kHex ? frame::Hex2(value) : frame::NumText(value), current);
    }

    // Message 213 is line 2 of the menu table, at row 20.
    void DrawMenu() { kit_.ShowMenuLinesMain({"", Msg(msg::kAltMenu), "", ""}); }

    // The option menu; false to leave the option, true to choose another file.
    bool Menu() {
        bool drawMenu = true;
        for (;;) {
            if (drawMenu) DrawMenu();
            // Set back at once, so a skipped redraw lasts one round: an unknown key, or a save in
            // a variant without redraw, must clear it anew.
            drawMenu = true;
            std::string answer = kit_.EditLine(Msg(msg::kEnterOption), 1, frame::kModeUpper);
            if (frame::Escaped(answer)) {
                if (!OfferSave()) continue;
                return false;
            }
            const AltMenuKey* key = frame::FindMenuKey(kit_.messages, answer, v_.keys);
            if (!key) {
                drawMenu = false;
                continue;
            }
            switch (key->action) {
                case AltAction::kChooseFile:
                    // The break leaves only the switch, so after a refused save the menu goes
                    // round again with the table still in memory.
                    if (!OfferSave()) break;
                    return true;
                // Returning true would bring the new file only as far as the menu; staying in this
                // loop lets the editor follow at once.
                case AltAction::kChooseFileThenEdit:
                    if (!OfferSave()) break;
                    if (!ChooseFile()) return false;
                    DrawTable();
                    Edit();
                    break;
                case AltAction::kWrite:
                    Write();
                    break;
                case AltAction::kRead:
                    Read();
                    break;
                case AltAction::kEdit:
                    Edit();
                    break;
                case AltAction::kSave:
                    Save();
                    drawMenu = v_.redrawAfterSave;
                    break;
                case AltAction::kSaveAs:
                    // Leaving the name prompt keeps drawMenu true, so the menu is then drawn again
                    // in either variant.
                    if (SaveAs()) drawMenu = v_.redrawAfterSave;
                    break;
            }
        }
    }

    std::string Prompt(int k) const {
        const AltEntryLayout& e = AltLayout()[k];
        int max = AltEntryMaximum(table_, k);
        // The field labels must be consecutive messages: field 1 takes kAltNationalLabel itself
        // and field 4 the third one after it.
        std::string p = Msg(msg::kNetworkNo) + " " + frame::NumText(AltTable::NetworkOf(k)) + "  " +
                        Msg(msg::kEnter) + " " + Msg(msg::kAltNationalLabel - 1 + e.field);
        if (e.kind == AltKind::kHex)
            p += " (0 - " + frame::Hex2(max) + ")";
        else
            p += " (0 - " + frame::NumText(max) + ")";
        return p + " ";
    }

    // Walks entries 1 to 24, storing each accepted value at once. Escape steps back, and from
    // entry 1 it ends the editor with the changes made so far kept.
    void Edit() {
        if (v_.editBlanksRow19) kit_.ClearRows(19, 19);
        int k = 1;
        while (k >= 1 && k <= kAltEntries) {
            const AltEntryLayout& e = AltLayout()[k];
            ShowEntry(k, true);
            bool hex = e.kind == AltKind::kHex;
            std::string answer =
                kit_.EditLine(Prompt(k), e.width, hex ? frame::kModeHex : frame::kModeDecimal);
            if (frame::Escaped(answer)) {
                ShowEntry(k, false);
                --k;
                continue;
            }
            // The editor's modes let only digits (hex digits) of the entry's width through.
            long candidate = table_.Entry(k);
            if (!answer.empty()) candidate = hex ? frame::HexValue(answer) : std::stol(answer);
            // An empty answer is checked too. If LZ holds 9 and the network's flag has just been
            // changed from 1 to 0, the maximum is now 4, so keeping the 9 is refused and the same
            // prompt returns.
            if (candidate < 0 || candidate > AltEntryMaximum(table_, k)) continue;
            table_.Entry(k) = static_cast<int>(candidate);
            ShowEntry(k, false);
            ++k;
        }
    }

    void Write() {
        if (AltMissingNetOpid(table_)) {
            kit_.ShowMistake(Msg(msg::kMissingNetOpid));
            Edit();
            return;
        }
        const std::string& banner =
            Msg(AltAllZero(table_) ? msg::kDeletingAlt : msg::kDownloadingAlt);
        kit_.PrintAt(23, 2, 14, banner);
        kit_.Foreground(7);
        frame::Recording rec(prog_.records, prog_.Platform().clock, "alt-download",
                             prog_.comOptions);
        frame::NameSentFile(rec, Files(), fileName_, table_, ParseAltFile);
        const std::string payload = AltWritePayload(table_, prog_.site.tableMarker);
        rec.record.payloads = std::string(1, v_.writeLetter) + " " + payload;
        link::Link link(prog_);
        const frame::Reply reply = link.Exchange(v_.writeLetter, payload);
        link.Close();
        const std::string status = reply.Status();
        if (status != "7") {
            const std::string text =
                link::FailedReplyText(prog_, reply, Msg(msg::kIndeterminateError));
            kit_.ShowMistake(text);
            rec.Finish(reply.RefusedResult(), text);
        } else {
            // The banner stays on the screen for the pause: it is what the operator is shown.
            rec.Finish("ok", banner);
            kit_.Pause(2);
        }
    }

    void Read() {
        frame::Recording rec(prog_.records, prog_.Platform().clock, "alt-read", prog_.comOptions);
        link::Link link(prog_);
        link.SendFrame('L', "");
        link.SendRaw({'\r', '\n'});
        const frame::Reply reply = link.ReadReply();
        link.Close();
        if (!reply.WellFormed()) {
            const std::string text = link::FailedReplyText(
                prog_, reply, v_.noReplyMessage ? Msg(v_.noReplyMessage) : v_.noReplyFixed);
            kit_.ShowMistake(text);
            rec.Finish(reply.FailedResult("no-reply"), text);
            return;
        }
        table_ = ParseAltReply(reply.bytes);
        DrawEntries();
        rec.Finish("ok", "");
    }

    // False when the operator kept a file that another program changed.
    bool Save() {
        std::string line = Msg(msg::kSavingBanner);
        if (v_.saveShowsName) line += " " + fileName_;
        // On false the copy in onDisk_ stays old, so the table still counts as changed and saving
        // is offered again later.
        if (!frame::SaveListFile(kit_, line, fileName_, FormatAltFile(table_), 2)) return false;
        onDisk_.Take(table_);
        if (v_.redrawAfterSave) DrawStatus();
        return true;
    }

    // Before the table is dropped (leaving, another file read in): a changed table is offered
    // for saving under its current name. False when it was not saved after all (the operator
    // kept a file changed on disk): the table stays.
    bool OfferSave() { return !frame::AskToSaveChanges(kit_, onDisk_.Differs(table_)) || Save(); }

    // False when the operator leaves the name prompt.
    bool SaveAs() {
        auto name = frame::AskListFileName(kit_, ".ATL");
        if (!name) return false;
        // The name must change before Save runs, since Save writes under fileName_ and may show
        // it.
        fileName_ = *name;
        existed_ = true;
        Save();
        return true;
    }

    frame::Program& prog_;
    frame::Kit& kit_;
    const AltVariant& v_;
    AltTable table_;
    frame::DiskCopy<AltTable> onDisk_;
    std::string fileName_;
    bool existed_ = false;
};

}  // namespace

void RunAltNetworks(frame::Program& program) {
    // The object lives for this one call. It keeps a reference to the variant, which stays valid
    // because AltVariantOf returns an element of a static table.
    AltOption(program, AltVariantOf(program.profile.variant)).Run();
}

}  // namespace vtr::network
