/*
 * Runs one directory text session on the screen: RunDirectoryText builds a DirectoryTextOption,
 * and Run loads or creates the list, draws it and hands control to Menu until the operator leaves.
 * Edit changes only text_ in memory, Download sends text_ to radios whether or not it has been
 * saved, and Save writes it to fileName_. onDisk_ holds the list as last loaded or saved, and its
 * comparison with text_ decides whether leaving counts as losing changes.
 */
#include "fleet/dirtext-option.h"

#include "fleet/dirtext-list.h"
#include "fleet/list-screens.h"
#include "link/link.h"
#include "platform/files.h"
#include "record/recorder.h"
#include "record/sha256.h"
#include "screen/bracket-value.h"
#include "screen/list-file.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "screen/save-question.h"
#include "text/format.h"

namespace vtr::fleet {

namespace {

const char* const kOptionPrompt = "Enter Option or <ESC>";

// Menu keys, in the order of the actions below.
const char* const kMenuLetters = "SEDA";
enum Action { kSave, kEdit, kDownload, kSaveAs };

class DirectoryTextOption {
  public:
    explicit DirectoryTextOption(frame::Program& program) : prog_(program), kit_(program.kit) {}

    void Run() {
        kit_.ClearRows(4, 24);
        kit_.PrintAt(3, 20, 14, Msg(msg::kDirTextTitle));
        kit_.PrintAt(20, 1, 1, std::string(79, '-'));
        kit_.Foreground(7);
        kit_.ListFiles("drt");
        auto name = frame::AskListFileName(kit_, ".DRT");
        if (!name) return;
        if (auto found = Files().Find(*name)) {
            text_ = ParseDirectoryFile(Files().Read(*found));
            existed_ = true;
        } else {
            text_ = DirectoryText::New();
            existed_ = false;
        }
        // Taken for a new list as well, so leaving before any edit finds no difference and counts
        // as nothing to save.
        onDisk_.Take(text_);
        fileName_ = *name;
        kit_.ClearRows(4, 23);
        for (int k = 1; k <= kDirectoryEntries; ++k) {
            kit_.PrintAt(RowOf(k), ColumnOf(k), 3,
                         Msg(msg::kDirTextLabel) + frame::SpacePad(k, 2) + "  [");
            ShowEntry(k, false);
        }
        for (;;) {
            ShowListFileStatus(kit_, existed_, "", fileName_);
            if (!Menu()) return;
        }
    }

  private:
    const std::string& Msg(int n) const { return kit_.Msg(n); }
    platform::Files& Files() { return prog_.Platform().files; }

    // Two columns of ten share rows 6 to 15: entry 10 is at row 15, column 3, and entry 11 at row
    // 6, column 40.
    static int RowOf(int k) { return k <= 10 ? 5 + k : k - 5; }
    static int ColumnOf(int k) { return k <= 10 ? 3 : 40; }

    void ShowEntry(int k, bool current) {
        // The 5 covers what Run prints after the label, two characters of number and the three of
        // "  [", so the value starts right after the bracket. A change to that layout has to be
        // made here too.
        kit_.Locate(RowOf(k), ColumnOf(k) + static_cast<int>(Msg(msg::kDirTextLabel).size()) + 5);
        frame::ShowBracketValue(kit_, text_.Entry(k), current);
    }

    // False to leave the option; true after a save (the status is drawn again).
    bool Menu() {
        for (;;) {
            kit_.ShowMenuLines({Msg(msg::kDirTextMenu1), Msg(msg::kDirTextMenu2), "", ""});
            std::string answer = kit_.EditLine(kOptionPrompt, 1, frame::kModeUpper);
            if (frame::Escaped(answer)) {
                // Kept when the operator would not replace a file changed on disk.
                if (frame::AskToSaveChanges(kit_, onDisk_.Differs(text_)) && !Save()) continue;
                return false;
            }
            switch (frame::MenuChoice(answer, kMenuLetters)) {
                case kSave:
                    Save();
                    return true;
                case kEdit:
                    Edit();
                    break;
                case kDownload:
                    Download();
                    break;
                case kSaveAs:
                    if (auto name = frame::AskListFileName(kit_, ".DRT")) {
                        fileName_ = *name;
                        existed_ = true;
                        Save();
                        return true;
                    }
                    break;
                default:
                    break;
            }
        }
    }

    // Starts at entry 1; an answer moves on by one and ESC moves back by one, so ESC at entry 1
    // makes k 0 and ends the editing just as passing entry 20 does. Answers already given stay in
    // text_.
    void Edit() {
        kit_.ClearRows(19, 23);
        kit_.Foreground(7);
        int k = 1;
        while (k >= 1 && k <= kDirectoryEntries) {
            ShowEntry(k, true);
            std::string answer = kit_.EditLine(
                Msg(msg::kDirTextPrompt) + frame::ZeroPad(k, 2) + " " + Msg(msg::kKeepOldValue), 4,
                frame::kModeUpper);
            bool back = frame::Escaped(answer);
            if (!back && !answer.empty()) text_.Entry(k) = RightAlign4(answer);
            ShowEntry(k, false);
            k += back ? -1 : 1;
        }
    }

    // Sends the same list to one radio per pass, until an exchange fails or the operator answers
    // anything but yes.
    void Download() {
        for (;;) {
            // One record for each radio.
            frame::Recording rec(prog_.records, prog_.Platform().clock, "dirtext-download",
                                 prog_.comOptions);
            frame::NameSentFile(rec, Files(), fileName_, text_, ParseDirectoryFile);
            const std::string payload = DirectoryTextPayload(text_);
            rec.record.payloads = "X " + payload;
            link::Link link(prog_);
            const frame::Reply reply = link.Exchange('X', payload);
            // Closed before any message or question, so the link is not held open while the
            // operator reads or changes radios.
            link.Close();
            const std::string status = reply.Status();
            // Status "7" is the one reply taken as success. An empty status and any other code
            // both show a message and end the loop, but their texts come from different functions.
            if (status != "7") {
                const std::string text =
                    status.empty()
                        ? link::FailedReplyText(prog_, reply, Msg(msg::kNoReply) + "  ")
                        : link::StatusText(prog_, status, link::StatusTexts::kDirectoryText);
                kit_.ShowMistake(text);
                rec.Finish(reply.RefusedResult(), text);
                return;
            }
            // Written before the operator is asked about the next radio.
            rec.Finish("ok", Msg(msg::kDirTextAgain));
            std::string again = kit_.EditLine(Msg(msg::kDirTextAgain), 1, frame::kModeYesNo);
            if (again != std::string(1, kit_.yes)) return;
        }
    }

    // False when the operator kept a file that another program changed.
    bool Save() {
        if (!frame::SaveListFile(kit_, Msg(msg::kSavingDirText) + fileName_, fileName_,
                                 FormatDirectoryFile(text_)))
            return false;
        // Reached only after a successful write, so a refused save leaves the changes counted as
        // unsaved and ESC in Menu raises them again.
        onDisk_.Take(text_);
        return true;
    }

    frame::Program& prog_;
    frame::Kit& kit_;
    DirectoryText text_;
    frame::DiskCopy<DirectoryText> onDisk_;
    std::string fileName_;
    bool existed_ = false;
};

}  // namespace

void RunDirectoryText(frame::Program& program) {
    DirectoryTextOption(program).Run();
}

}  // namespace vtr::fleet
