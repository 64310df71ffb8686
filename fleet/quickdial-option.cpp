#include "fleet/quickdial-option.h"

#include "fleet/list-screens.h"
#include "fleet/quickdial-list.h"
#include "link/link.h"
#include "platform/files.h"
#include "record/recorder.h"
#include "record/sha256.h"
#include "screen/list-file.h"
#include "screen/menu-letters.h"
#include "screen/message-ids.h"
#include "screen/save-question.h"
#include "text/format.h"

namespace vtr::fleet {

namespace {

constexpr int kLinesPerPage = 20;

// The page of the list on the screen, kept from one run of the option to the next.
struct QuickdialPage {
    int page = 0;
};

// Menu keys, in the order of the actions below.
const char* const kMenuLetters = "SEDUFA";
// The values must follow the order of kMenuLetters, since the menu's choice is switched on as one
// of them. Download sends the list to a radio with the command 'U'; upload reads it from one with
// 'V'.
enum Action { kSave, kEdit, kDownload, kUpload, kAnotherFile, kSaveAs };

class QuickdialOption {
  public:
    // page_ is bound to the program's own state, so the page number outlives this object.
    explicit QuickdialOption(frame::Program& program)
        : prog_(program), kit_(program.kit), page_(program.State<QuickdialPage>().page) {}

    void Run() {
        for (;;) {
            kit_.ClearRows(4, 24);
            kit_.PrintAt(3, 30, 14, Msg(msg::kQuickdialTitle) + " ");
            kit_.PrintAt(20, 1, 1, std::string(79, '-'));
            kit_.Foreground(7);
            kit_.ListFiles("qdl");
            auto name = frame::AskListFileName(kit_, ".QDL");
            if (!name) return;
            if (auto found = Files().Find(*name)) {
                list_ = ParseQuickdialFile(Files().Read(*found));
                existed_ = true;
            } else {
                list_ = QuickdialList{};
                existed_ = false;
            }
            // Taken in both cases, so a new list is measured against an empty one and a loaded
            // list against what was read.
            onDisk_.Take(list_);
            fileName_ = *name;
            DrawScreen();
            if (!Menu()) return;
        }
    }

  private:
    const std::string& Msg(int n) const { return kit_.Msg(n); }
    platform::Files& Files() { return prog_.Platform().files; }

    void DrawScreen() {
        kit_.ClearRows(4, 23);
        ShowListFileStatus(kit_, existed_, " - ", fileName_);
        DrawPage();
    }

    static int RowOf(int line) { return line <= 10 ? 5 + line : line - 5; }
    static int ColumnOf(int line) { return line <= 10 ? 8 : 48; }

    void DrawPage() {
        for (int line = 1; line <= kLinesPerPage; ++line) {
            // Pages count from 0. The last one, page 4, ends at 4 * 20 + 20 = 100, which is why
            // the list needs a place beyond its 99 entries: Entry throws for an index outside the
            // array.
            int n = page_ * kLinesPerPage + line;
            kit_.PrintAt(RowOf(line), ColumnOf(line), 3,
                         frame::SpacePad(n, 3) + " [" + std::string(kQuickdialLength, ' ') + "]");
            ShowEntry(line, false);
        }
    }

    void ShowEntry(int line, bool current) {
        const std::string& text = list_.Entry(page_ * kLinesPerPage + line);
        // Five columns on from the start of the line: three for the number, then the blank and the
        // bracket.
        kit_.Locate(RowOf(line), ColumnOf(line) + 5);
        if (current)
            kit_.Colour(0, 7);
        else
            kit_.Colour(7, 0);
        // Filling up to 20 characters wipes what a longer text left on the screen. The min keeps
        // the unsigned subtraction from wrapping round.
        kit_.Print(
            text +
            std::string(kQuickdialLength - std::min<size_t>(text.size(), kQuickdialLength), ' '));
        kit_.Colour(7, 0);
    }

    // False to leave the option, true to choose another file.
    bool Menu() {
        for (;;) {
            kit_.ShowMenuLines(
                {Msg(msg::kQuickdialMenu1), Msg(msg::kQuickdialMenu2) + "     ", "", ""});
            std::string answer = kit_.EditLine(Msg(msg::kEnterOption), 1, frame::kModeUpper);
            if (frame::Escaped(answer)) {
                // When a changed list was not saved after all, the menu comes back with the list
                // intact.
                if (!OfferSave()) continue;
                return false;
            }
            switch (frame::MenuChoice(answer, kMenuLetters)) {
                case kSave:
                    Save();
                    break;
                case kEdit:
                    Edit();
                    break;
                case kDownload:
                    Download();
                    break;
                case kUpload:
                    Upload();
                    break;
                case kAnotherFile:
                    if (!OfferSave()) break;
                    return true;
                case kSaveAs:
                    if (auto name = frame::AskListFileName(kit_, ".QDL")) {
                        // Name and flag are set before Save, which writes under this name and
                        // redraws the status line from both.
                        fileName_ = *name;
                        existed_ = true;
                        Save();
                    }
                    break;
                default:
                    break;
            }
        }
    }

    void ShowPage(int page) {
        // Redrawing is skipped when the page is already showing, so callers can ask for a page
        // without checking first.
        if (page_ == page) return;
        page_ = page;
        DrawPage();
    }

    // Walks through the entries from number 1, whatever page was showing. Each answer moves on by
    // one entry and Escape moves back by one; stepping off either end of the list returns to the
    // menu. Changes go straight into the list, so Escape does not undo earlier answers.
    void Edit() {
        kit_.ClearRows(19, 23);
        kit_.Foreground(7);
        ShowPage(0);
        int line = 1;
        for (;;) {
            int n = page_ * kLinesPerPage + line;
            ShowEntry(line, true);
            std::string answer = kit_.EditLine(
                Msg(msg::kQuickdialPrompt) + frame::SpacePad(n, 2) + Msg(msg::kQuickdialPromptTail),
                kQuickdialLength, frame::kModeDial);
            bool back = frame::Escaped(answer);
            // A lone "0" clears the entry, and an empty answer leaves it as it was.
            if (answer == "0")
                list_.Entry(n).clear();
            else if (!back && !answer.empty())
                list_.Entry(n) = answer;
            ShowEntry(line, false);
            line += back ? -1 : 1;
            n = page_ * kLinesPerPage + line;
            if (n < 1 || n > kQuickdialEntries) return;
            if (line > kLinesPerPage) {
                ShowPage(page_ + 1);
                line = 1;
            } else if (line < 1) {
                ShowPage(page_ - 1);
                line = kLinesPerPage;
            }
        }
    }

    frame::Recording Recording(const char* operation) {
        return frame::Recording(prog_.records, prog_.Platform().clock, operation, prog_.comOptions);
    }

    // The frame in the record's payloads, one a line.
    static void AddPayload(frame::Recording& rec, char command, const std::string& payload) {
        // The line break goes between frames only, so the first has none before it.
        if (!rec.record.payloads.empty()) rec.record.payloads += '\n';
        rec.record.payloads += std::string(1, command) + " " + payload;
    }

    void Upload() {
        frame::Recording rec = Recording("quickdial-read");
        link::Link link(prog_);
        kit_.Locate(23, 1);
        kit_.Print(std::string(40, ' '));
        for (int n = 1; n <= kQuickdialEntries; ++n) {
            kit_.PrintAt(23, 1, 7,
                         Msg(msg::kReadingQuickdial) + " " + frame::NumText(n) + " " + "     ");
            const std::string payload = QuickdialReadPayload(n);
            AddPayload(rec, 'V', payload);
            const frame::Reply reply = link.Exchange('V', payload);
            if (!reply.WellFormed()) {
                link.Close();
                const std::string text = link::FailedReplyText(prog_, reply, Msg(msg::kNoReply));
                kit_.ShowMistake(text);
                rec.Finish(reply.FailedResult("no-reply"), text);
                DrawPage();  // what was read so far
                return;
            }
            list_.Entry(n) = QuickdialReplyText(reply.bytes);
        }
        link.Close();
        rec.Finish("ok", "");
        page_ = 0;
        DrawPage();
    }

    // Sends the same list to one radio after another. A failed transfer returns to the menu
    // without asking about another radio; after a good one, only the yes letter starts the next.
    void Download() {
        for (;;) {
            if (!DownloadOnce()) return;
            std::string answer =
                kit_.EditLine(Msg(msg::kQuickdialAgain) + "  ", 1, frame::kModeYesNo);
            kit_.ClearRows(23, 23);
            if (answer != std::string(1, kit_.yes)) return;
        }
    }

    // True when all 99 entries were accepted.
    bool DownloadOnce() {
        frame::Recording rec = Recording("quickdial-download");
        frame::NameSentFile(rec, Files(), fileName_, list_, ParseQuickdialFile);
        link::Link link(prog_);
        for (int n = 1; n <= kQuickdialEntries; ++n) {
            kit_.PrintAt(23, 1, 7,
                         Msg(msg::kDownloadingQuickdial) + " " + frame::ZeroPad(n, 2) + "   ");
            const std::string payload = QuickdialWritePayload(n, list_.Entry(n));
            AddPayload(rec, 'U', payload);
            const frame::Reply reply = link.Exchange('U', payload);
            const std::string status = reply.Status();
            if (status == "7") continue;
            link.Close();
            std::string text;
            if (status.empty())
                text = link::FailedReplyText(prog_, reply, Msg(msg::kNoReply) + "  ");
            else if (status == "4")
                text = Msg(msg::kProgrammingError) + " ";
            else
                text = link::StatusText(prog_, status, link::StatusTexts::kDirectoryText);
            kit_.ShowMistake(text);
            rec.Finish(reply.RefusedResult(), text);
            return false;
        }
        link.Close();
        // Written before the operator is asked about the next radio.
        rec.Finish("ok", Msg(msg::kQuickdialAgain));
        return true;
    }

    // False when the operator kept a file that another program changed.
    bool Save() {
        const bool saved = frame::SaveListFile(kit_, Msg(msg::kSavingQuickdial) + fileName_,
                                               fileName_, FormatQuickdialFile(list_));
        // Only a completed save moves the comparison copy; after a refused one the list still
        // counts as changed.
        if (saved) onDisk_.Take(list_);
        DrawScreen();
        return saved;
    }

    // Before the list is dropped (leaving, another file read in): a changed list is offered for
    // saving under its current name. False when it was not saved after all (the operator kept a
    // file changed on disk): the list stays.
    bool OfferSave() { return !frame::AskToSaveChanges(kit_, onDisk_.Differs(list_)) || Save(); }

    frame::Program& prog_;
    frame::Kit& kit_;
    int& page_;
    QuickdialList list_;
    // The list as last loaded or saved, against which OfferSave looks for changes.
    frame::DiskCopy<QuickdialList> onDisk_;
    std::string fileName_;
    bool existed_ = false;
};

}  // namespace

void RunQuickdial(frame::Program& program) {
    QuickdialOption(program).Run();
}

}  // namespace vtr::fleet
