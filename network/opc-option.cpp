/*
 * Runs the open channels dialogue from the password to the exit. It loads or creates one record,
 * draws it, then loops over a menu whose actions edit the record, send it to a radio or write it
 * to disk. The actions share the record, the current file name and a copy of what was last read or
 * saved, and that copy decides whether leaving raises the save question. Ranges, display text,
 * payload and file text come from the record functions, so only the conversation with the operator
 * is handled here.
 */
#include "network/opc-option.h"

#include "link/link.h"
#include "network/opc-record.h"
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

const char* const kIfHeader = "I.F                      VCO";

enum class OpcAction { kEdit, kProgram, kSave, kSaveAs };

struct OpcMenuKey {
    int message;
    size_t position;
    OpcAction action;
};

// Compared in this order.
constexpr OpcMenuKey kMenuKeys[] = {
    {msg::kEditLetter, 0, OpcAction::kEdit},
    {msg::kDownloadLetter, 0, OpcAction::kProgram},
    {msg::kSaveLetter, 0, OpcAction::kSave},
    {msg::kFileLetters, 1, OpcAction::kSaveAs},
};

// One object serves one visit to the option. It keeps references to the program and its kit, so
// both must outlive it.
class OpcOption {
  public:
    explicit OpcOption(frame::Program& program) : prog_(program), kit_(program.kit) {}

    void Run() {
        kit_.ClearRows(4, 24);
        kit_.ClearRows(4, 18);
        DrawRule();
        kit_.PrintAt(3, 26, 14, Msg(msg::kOpcTitle));
        kit_.Foreground(7);
        if (!frame::CheckPassword(prog_)) return;
        kit_.Foreground(7);
        kit_.ListFiles("opc");
        auto name = frame::AskListFileName(kit_, ".OPC", Msg(msg::kOpcFilePrompt));
        if (!name) return;
        fileName_ = *name;
        kit_.ClearRows(4, 15);
        if (auto found = Files().Find(fileName_)) {
            record_ = ParseOpcFile(Files().Read(*found));
            existed_ = true;
        } else {
            record_ = OpenChannelRecord::New();
            existed_ = false;
        }
        // Must come before the menu, which compares the record with this copy on Escape. A new
        // record is copied too, so it counts as unchanged until something is edited.
        onDisk_.Take(record_);
        DrawRecord();
        Menu();
    }

  private:
    const std::string& Msg(int n) const { return kit_.Msg(n); }
    platform::Files& Files() { return prog_.Platform().files; }

    void DrawRule() {
        kit_.PrintAt(18, 1, 1, std::string(79, '-'));
        kit_.Foreground(7);
    }

    // The full rule is drawn first so that a shorter file name leaves nothing of a longer one
    // behind it.
    void DrawStatus() {
        DrawRule();
        kit_.PrintAt(18, 28, 2, Msg(existed_ ? msg::kExistingFile : msg::kNewFile) + fileName_);
        kit_.Foreground(7);
    }

    void DrawRecord() {
        kit_.PrintAt(5, 18, 7, kIfHeader);
        kit_.PrintAt(7, 26, 3, Msg(msg::kOpcHeader));
        for (int c = 1; c <= kOpenChannels; ++c)
            kit_.PrintAt(7 + c, 1, 3, Msg(msg::kOpenChannelLabel) + frame::SpacePad(c, 2));
        for (int n = 1; n <= kOpcNumbers; ++n) {
            const OpcPlace& at = OpcPlaces()[n];
            kit_.PrintAt(at.row, at.column, 3, "[");
            ShowNumber(n, false);
        }
        DrawStatus();
    }

    // Redraws one value in place, just right of its bracket. Edit calls it with current set while
    // the number is being asked for and clears it before moving on.
    void ShowNumber(int n, bool current) {
        const OpcPlace& at = OpcPlaces()[n];
        kit_.Locate(at.row, at.column + 1);
        frame::ShowBracketValue(kit_, OpcDisplayText(record_, n), current);
    }

    void Menu() {
        for (;;) {
            kit_.ShowMenuLineAt(Msg(msg::kOpcMenu), 20);
            std::string answer = kit_.EditLine(Msg(msg::kEnterOption), 1, frame::kModeUpper);
            if (frame::Escaped(answer)) {
                // Kept when the operator would not replace a file changed on disk.
                if (frame::AskToSaveChanges(kit_, onDisk_.Differs(record_)) && !Save()) continue;
                return;
            }
            const OpcMenuKey* key = frame::FindMenuKey(kit_.messages, answer, kMenuKeys);
            // An answer that matches no key draws the menu line again and asks once more.
            if (!key) continue;
            switch (key->action) {
                case OpcAction::kEdit:
                    Edit();
                    break;
                case OpcAction::kProgram:
                    Program();
                    break;
                case OpcAction::kSave:
                    Save();
                    break;
                case OpcAction::kSaveAs:
                    SaveAs();
                    break;
            }
        }
    }

    struct Question {
        std::string prompt;
        int length;
        int mode;
    };

    // The lengths fit the longest expected entry: 6 for "-45.05", 4 for "6.25" or "12.5", 8 for
    // "450.0125" and 1 for a display character.
    Question QuestionFor(int n) const {
        switch (KindOf(n)) {
            case OpcKind::kIf:
                return {Msg(msg::kIfPrompt) + "45.05 ", 6, frame::kModeAny};
            case OpcKind::kSteps:
                return {Msg(msg::kVcoStepsPrompt) + " (6.25 or 12.5) ", 4, frame::kModeAny};
            case OpcKind::kDisplay:
                return {Msg(msg::kDisplayPrompt), 1, frame::kModeUpper};
            default:
                return {Msg(msg::kOpenChannelPrompt) + " " + frame::NumText(ChannelOf(n)) +
                            " (100MHz-600MHz) " + Msg(msg::kOpcKeepOldValue),
                        8, frame::kModeAny};
        }
    }

    // Walks the numbers in order: an accepted or empty answer goes forward, Escape goes back one.
    // The loop ends when n leaves 1-29, so Escape on number 1 or an answer to number 29 returns to
    // the menu. Each accepted value goes straight into the record, and stepping back does not undo
    // it.
    void Edit() {
        kit_.Locate(20, 1);
        kit_.Print(std::string(50, ' '));
        int n = 1;
        while (n >= 1 && n <= kOpcNumbers) {
            ShowNumber(n, true);
            Question q = QuestionFor(n);
            std::string answer = kit_.EditLine(q.prompt, q.length, q.mode);
            if (frame::Escaped(answer)) {
                ShowNumber(n, false);
                --n;
                continue;
            }
            if (!answer.empty()) {
                if (KindOf(n) == OpcKind::kDisplay) {
                    // The unsigned step matters where char is signed: code 132 would otherwise be
                    // stored as -124, which the display code check refuses with an error.
                    record_.At(n) = static_cast<float>(static_cast<unsigned char>(answer[0]));
                } else {
                    // Text without a number reads as 0, which a frequency takes as "not in use"
                    // but the I.F and the steps refuse. A refused value leaves the record alone
                    // and the same number is asked again.
                    float value = ReadDecimal(answer);
                    if (!OpcAccepts(n, value)) continue;
                    record_.At(n) = value;
                }
            }
            ShowNumber(n, false);
            ++n;
        }
    }

    void Program() {
        kit_.PrintAt(23, 1, 14, Msg(msg::kProgrammingOpc));
        kit_.Foreground(7);
        // Built before the recording and the link are opened, so a frequency or display code that
        // cannot be encoded raises its error before anything is sent.
        std::string payload = OpenChannelPayload(record_);
        frame::Recording rec(prog_.records, prog_.Platform().clock, "opc-download",
                             prog_.comOptions);
        frame::NameSentFile(rec, Files(), fileName_, record_, ParseOpcFile);
        rec.record.payloads = "S " + payload;
        link::Link link(prog_);
        const frame::Reply reply = link.Exchange('S', payload);
        // Closed before the reply is judged, so the link is not held open while a mistake is on
        // the screen.
        link.Close();
        const std::string status = reply.Status();
        if (status == "7") {
            rec.Finish("ok", Msg(msg::kProgrammingOpc));  // the banner is all the operator saw
            return;
        }
        // An empty status means there is no status to judge, so the text comes from the failed
        // reply itself. The same text is shown to the operator and stored in the recording.
        const std::string text = status.empty()
                                     ? link::FailedReplyText(prog_, reply, Msg(msg::kNoReply))
                                 : status == "4" ? Msg(msg::kProgrammingError)
                                                 : Msg(msg::kIndeterminateError);
        kit_.ShowMistake(text);
        rec.Finish(reply.RefusedResult(), text);
    }

    // False when the operator kept a file that another program changed.
    bool Save() {
        if (!frame::SaveListFile(kit_, Msg(msg::kSavingOpc) + fileName_, fileName_,
                                 FormatOpcFile(record_)))
            return false;
        // Only after a successful save. When the save is declined the old copy stays, so the
        // record still counts as changed and leaving asks again.
        onDisk_.Take(record_);
        DrawStatus();
        return true;
    }

    void SaveAs() {
        auto name = frame::AskListFileName(kit_, ".OPC");
        if (!name) return;
        fileName_ = *name;
        // Set before Save, because a successful save redraws the status line from this flag.
        existed_ = true;
        Save();
    }

    frame::Program& prog_;
    frame::Kit& kit_;
    OpenChannelRecord record_;
    // The record as last read, created or saved, not the state of the file at this moment.
    frame::DiskCopy<OpenChannelRecord> onDisk_;
    std::string fileName_;
    bool existed_ = false;
};

}  // namespace

void RunOpenChannels(frame::Program& program) {
    OpcOption(program).Run();
}

}  // namespace vtr::network
