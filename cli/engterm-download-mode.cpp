#include "cli/engterm-download-mode.h"

#include <csignal>
#include <cstdio>
#include <ostream>
#include <utility>

#include "cli/mode-error.h"
#include "cli/run-error-line.h"
#include "engterm/dl-frames.h"
#include "engterm/eng-download.h"
#include "platform/plain-console.h"
#include "text/text-case.h"
#include "wire/reply-form.h"

namespace vtr::cli {

namespace {

using engterm::DownloadView;

// Rounds to the nearest second before splitting, so 59.6 gives 1:00 and not 0:60. Minutes run on
// past 59, as there are no hours.
std::string MinutesSeconds(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// Where the download had got to, for the line a stop signal leaves.
enum class Stage { kReading, kBlocks, kEnd };

// The download's progress and mistakes on standard error.
class StreamView : public DownloadView {
  public:
    StreamView(CliContext& c, std::string file, bool zeta)
        : c_(c), file_(std::move(file)), zeta_(zeta), terminal_(platform::IsTerminal(c.err)) {}

    void LineRead() override { platform::ThrowIfStopped(); }
    void Begin(int /*lastBlock*/, int toSend) override {
        stage_ = Stage::kBlocks;
        total_ = toSend;
        start_ = c_.machine.clock.Elapsed();
        if (!zeta_ && terminal_ && total_ > 0) Draw();
    }
    void Block(int k, int /*lastBlock*/, int address, engterm::BlockBytes data,
               bool sent) override {
        platform::ThrowIfStopped();  // between frames: the block before it has its reply
        block_ = k;
        if (sent) ++framesSent_;
        if (!zeta_) return;
        // As the screen's diagnostic line: the block number, then from column 22 the address.
        std::string line = engterm::BlockLabel(k);
        if (line.size() < 12) line.resize(12, ' ');
        c_.err << line << engterm::HexLine(address, data) << (sent ? "" : "  blank, not sent")
               << "\n";
    }
    void Accepted(int sent) override {
        sent_ = sent;
        if (zeta_) return;
        if (terminal_) {
            Draw();
        } else if (const int tenth = total_ > 0 ? sent_ * 10 / total_ : 10; tenth > tenthShown_) {
            tenthShown_ = tenth;
            c_.err << file_ << ": " << DownloadProgressText(sent_, total_, Elapsed()) << "\n";
        }
    }
    void Ending() override { stage_ = Stage::kEnd; }
    double Waiting() override {
        platform::ThrowIfStopped();
        return 0;
    }
    void Mistake(const std::string& text) override {
        EndBar();
        c_.err << c_.program << ": " << file_ << ": " << text << "\n";
    }
    void Trapped(const RunError& error, const std::string& text) override {
        EndBar();
        c_.err << c_.program << ": " << RunErrorLine("", text, error) << "\n";
    }

    // Ends the bar's line, so that what follows starts a line of its own.
    void EndBar() {
        // Does nothing when no bar is on the line, so messages can call it first without leaving
        // an empty line.
        if (!barShown_) return;
        c_.err << "\n";
        c_.err.flush();
        barShown_ = false;
    }
    Stage stage() const { return stage_; }
    int block() const { return block_; }
    int sent() const { return sent_; }
    int framesSent() const { return framesSent_; }

  private:
    double Elapsed() const { return c_.machine.clock.Elapsed() - start_; }
    void Draw() {
        std::string line = DownloadProgressBar(sent_, total_, Elapsed());
        // Redrawn in place: blanks cover what a longer line before it left.
        const size_t width = line.size();
        if (line.size() < drawnWidth_) line.resize(drawnWidth_, ' ');
        // The width without the padding is enough to keep: the columns beyond it have just been
        // blanked, so the next bar need only cover this one's text.
        drawnWidth_ = width;
        c_.err << "\r" << line;
        c_.err.flush();
        barShown_ = true;
    }

    CliContext& c_;
    const std::string file_;
    const bool zeta_;
    const bool terminal_;
    Stage stage_ = Stage::kReading;
    int total_ = 0;
    // The count last given to Accepted, which drives the bar and the stopped lines.
    int sent_ = 0;
    int block_ = 0;
    // Blocks announced to Block as sent, whether or not they were accepted later; the cable
    // failure line uses it because no DownloadResult comes back then.
    int framesSent_ = 0;
    int tenthShown_ = 0;
    double start_ = 0;
    bool barShown_ = false;
    size_t drawnWidth_ = 0;
};

using frame::Upper;

// The name as the menu takes it: in capitals, ".SRF" (in any letter case) left off.
std::string MenuName(const std::string& given) {
    std::string name = Upper(given);
    // The name must be longer than the extension: "chan.srf" becomes "CHAN", but a bare ".SRF"
    // stays as it is and is left to the file check.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".SRF") == 0)
        name.resize(name.size() - 4);
    return name;
}

// Why a download that was sent did not go through; empty when it did.
std::string Failure(const engterm::DownloadResult& r) {
    if (!r.portError.empty()) return r.portError;
    if (r.stoppedAt >= 0)
        return "Download stopped at Block " + std::to_string(r.stoppedAt) + " - not complete";
    switch (engterm::FinalVerdict(r.endReply)) {
        case engterm::Verdict::kSentOk:
            return "";
        case engterm::Verdict::kNoReply:
            return "Unit did not reply";
        case engterm::Verdict::kUnknownReply:
            return "Unknown Reply from Unit";
        case engterm::Verdict::kRefused:
            break;
    }
    return std::string("the unit refused the download (status ") + frame::ReplyStatus(r.endReply) +
           ")";
}

std::string BlocksSent(int n) {
    return std::to_string(n) + (n == 1 ? " block sent" : " blocks sent");
}

// The last line after a stop signal: where it stopped, and that the unit's state is unknown.
std::string StoppedText(const std::string& file, const StreamView& view, int signal) {
    const std::string by = signal == SIGINT ? "Ctrl-C" : "signal " + std::to_string(signal);
    switch (view.stage()) {
        case Stage::kReading:
            return file + ": stopped by " + by + " while the file was read - nothing was sent";
        case Stage::kBlocks:
            // The block last begun and the count accepted are separate figures, since blank blocks
            // are passed over without being sent.
            return file + ": download stopped by " + by + " at block " +
                   std::to_string(view.block()) + " (" + BlocksSent(view.sent()) +
                   " O.K) - the unit's state is unknown";
        case Stage::kEnd:
            break;
    }
    return file + ": download stopped by " + by + " before the unit's verdict (" +
           BlocksSent(view.sent()) + ") - the unit's state is unknown";
}

}  // namespace

std::string DownloadProgressText(int sent, int total, double elapsed) {
    // Multiplying first keeps the integer division meaningful: 12 * 100 / 36 is 33, cut and not
    // rounded. A download with nothing to send counts as 100%.
    const int percent = total > 0 ? sent * 100 / total : 100;
    std::string left = "-:--";
    // Average time per block times the blocks left. Without a block sent there is no pace, and the
    // division by zero is avoided.
    if (sent > 0) left = MinutesSeconds(elapsed / sent * (total - sent));
    return std::to_string(sent) + "/" + std::to_string(total) + " blocks  " +
           std::to_string(percent) + "%  " + MinutesSeconds(elapsed) + " elapsed  " + left +
           " left";
}

std::string DownloadProgressBar(int sent, int total, double elapsed) {
    constexpr int kCells = 20;
    // 12 of 36 blocks fill 240 / 36 = 6 cells. sent must not exceed total, or the number of empty
    // cells turns negative and the cast to size_t makes it huge.
    const int full = total > 0 ? sent * kCells / total : kCells;
    return "[" + std::string(static_cast<size_t>(full), '#') +
           std::string(static_cast<size_t>(kCells - full), '.') + "] " +
           DownloadProgressText(sent, total, elapsed);
}

int RunEngtermDownload(CliContext& c) {
    const std::string& letter = c.args.values[0];
    const engterm::KindInfo* kind =
        letter.size() == 1 ? engterm::KindForKey(Upper(letter)[0]) : nullptr;
    if (!kind)
        throw ModeError{
            "--download takes C (channel table), T (configuration table), "
            "N (new software) or H (software header), not '" +
            letter + "'"};
    const std::string name = MenuName(c.args.values[1]);
    const std::string file = engterm::SrfFile(name);

    engterm::Session t(c.kit);
    StreamView view(c, file, c.args.Has("--zeta"));
    t.view = &view;
    t.diagnostic = c.args.Has("--zeta");
    engterm::SetUpRecords(t, c.site, c.registry);
    t.port = c.port ? *c.port : engterm::ReadPortNumber(t);
    t.portOptions = engterm::PortOptions(t.port);

    try {
        engterm::FileCheck check = engterm::CheckDownloadFile(t, name, *kind);
        if (check.outcome == engterm::FileCheck::kNotFound)
            throw ModeError{file + ": no such file in the working directory"};
        if (check.outcome == engterm::FileCheck::kRefused)
            throw ModeError{file + ": " + check.refusal};
    } catch (const RunError& e) {
        if (e.number() == kBadFileName)
            throw ModeError{"'" + c.args.values[1] +
                            "' is not a data file name (1 to 8 characters, no path)"};
        throw ModeError{file + ": " + e.what()};
    }

    engterm::DownloadResult result;
    try {
        if (!engterm::LoadDownloadFile(t, file, *kind)) return kExitUsage;
        result = engterm::SendDownloadFile(t, file, *kind);
    } catch (const engterm::CableNotConnected&) {
        // The error trap has told the time-out and finished the record.
        c.out << file << ": FAILED - Mobile Cable not Connected - " << BlocksSent(view.framesSent())
              << std::endl;
        return kExitFailed;
    } catch (const Terminated& stop) {
        view.EndBar();
        const std::string text = StoppedText(file, view, stop.signal());
        c.out << text << std::endl;
        // The record waits with the book, which writes it as interrupted when the session ends.
        if (t.records.interrupted) t.records.interrupted->shown = text;
        throw;
    }
    view.EndBar();
    if (!result.opened) {
        c.out << file << ": not sent - " << t.portOptions.substr(0, 4) << " could not be opened"
              << std::endl;
        return kExitUsage;
    }
    const std::string failure = Failure(result);
    if (!failure.empty()) {
        c.out << file << ": FAILED - " << failure << " - " << BlocksSent(result.blocksSent)
              << std::endl;
        return kExitFailed;
    }
    c.out << file << ": " << BlocksSent(result.blocksSent) << " O.K" << std::endl;
    return kExitOk;
}

}  // namespace vtr::cli
