// A download option: the file list, the name, the kind check, the reading and the download.
#include "engterm/dl-blocks.h"
#include "engterm/eng-screens.h"
#include "engterm/srec-lines.h"
#include "engterm/srec-load.h"
#include "frame/recorder.h"
#include "frame/sha256.h"

namespace vtr::engterm {

namespace {

// Seven names to a row at columns 6, 16, ... 66, rows 5 to 16.
constexpr frame::FileGrid kSrfGrid{5, 12, 6, 7, 10};
constexpr int kStatusRow = 17;

// The spinner and the overflow report while a file is read.
class ReadingDisplay : public LoadObserver {
  public:
    explicit ReadingDisplay(Session& t) : t_(t) {}
    void OnLine() override {
        t_.spinner = (t_.spinner + 1) % 16;
        if (auto c = SpinnerChar(t_.spinner)) t_.kit.PrintAt(kStatusRow, 25, 7, std::string(1, *c));
        t_.kit.TickClock();
        t_.kit.Screen().Present();
    }
    void OnOverflow(uint32_t address) override {
        Trap(t_, RunError(kOverflow, "S-record address " + std::to_string(address)));
    }

  private:
    Session& t_;
};

std::string LoadFailureText(const LoadResult& r) {
    const std::string type = std::string("S") + r.recordType;
    std::string what;
    switch (r.outcome) {
        case LoadResult::kBadChecksum:
            what = "Checksum error";
            break;
        case LoadResult::kBadCount:
            what = "Wrong " + type + " record count";
            break;
        case LoadResult::kWideRecord:
            // S2 and S8 carry 24-bit addresses, S3 and S7 32-bit ones.
            what = (r.recordType == '2' || r.recordType == '8' ? "24-bit " : "32-bit ") + type +
                   " record";
            break;
        default:
            what = "Bad record";
            break;
    }
    return what + " in line " + std::to_string(r.line) + " - file not sent";
}

// Blank fill of the kind window and the reading of the file. A file that does not read to its
// end is not sent: the operator is told and the menu comes back.
bool LoadFile(Session& t, const std::string& file, const KindInfo& kind) {
    frame::Kit& kit = t.kit;
    kit.PrintAt(kStatusRow, 10, 7, "Initialising Block -");
    t.image->BlankFill(kind.firstBlock, kind.lastBlock);
    kit.PrintAt(kStatusRow, 10, 7, "Reading File        ");
    LoadResult result;
    try {
        auto reader = t.Platform().files.Open(file);
        LineSplitter lines(*reader);
        ReadingDisplay display(t);
        result = LoadSRecords(lines, *t.image, display);
    } catch (const RunError& e) {
        kit.PrintAt(kStatusRow, 10, 7, std::string(20, ' '));
        Trap(t, e);
        return false;
    }
    kit.PrintAt(kStatusRow, 10, 7, std::string(20, ' '));
    if (!result.ok()) {
        ShowEngMistake(t, LoadFailureText(result));
        return false;
    }
    return true;
}

std::optional<std::string> CheckFileKind(Session& t, const std::string& file,
                                         const KindInfo& kind) {
    auto reader = t.Platform().files.Open(file);
    LineSplitter lines(*reader);
    return RecogniseKind(lines, kind);
}

// The download's record for as long as it runs: the error trap keeps its port failures.
class RecordingDownload {
  public:
    RecordingDownload(Session& t, frame::Recording& rec) : t_(t), d_{rec, "", ""} {
        t_.download = &d_;
    }
    ~RecordingDownload() { t_.download = nullptr; }
    RecordingDownload(const RecordingDownload&) = delete;
    RecordingDownload& operator=(const RecordingDownload&) = delete;

  private:
    Session& t_;
    DownloadRecording d_;
};

// Reads the file, sends it and tells the verdict, with one record in the register: the file
// by its name and SHA-256, the start frame and the number of block frames sent.
void SendFile(Session& t, const std::string& file, const KindInfo& kind) {
    frame::Recording rec(t.records, t.Platform().clock, "engterm-download", t.portOptions);
    if (rec.On()) {
        rec.record.fleetFile = file;
        try {
            rec.record.fleetSha256 = frame::Sha256Hex(t.Platform().files.Read(file));
        } catch (const RunError&) {
            // Read a moment ago: a file that cannot be read again is named without its digest.
        }
    }
    RecordingDownload recording(t, rec);
    DownloadResult result =
        DownloadBlocks(t, kind.StartAddress(), kind.LastBlockNumber(), kind.sendEmpty);
    FinalCheck(t, result);
}

}  // namespace

AfterOption RunDownloadOption(Session& t, const KindInfo& kind) {
    frame::Kit& kit = t.kit;
    platform::Files& files = t.Platform().files;
    for (;;) {
        kit.Colour(7, 0);
        kit.ClearRows(2, 23);
        DrawFrame(t);
        kit.PrintAt(3, kind.titleCol, 14, kind.title);
        kit.Colour(2, 0);
        if (kit.ListFiles("SRF", kSrfGrid) == 0) {
            ShowEngMistake(t, "There are no Data Files to load");
            return AfterOption::kMainScreen;
        }
        kit.Colour(7, 0);
        const std::string name = kit.EditLine(kind.prompt, 8, frame::kModeUpper);
        if (frame::Escaped(name) || name.empty()) return AfterOption::kMainScreen;
        const std::string file = name + ".SRF";
        std::optional<std::string> refusal;
        try {
            platform::CheckOperatorName(name);
            if (!files.Exists(file)) {
                ShowEngMistake(t, "That name was not found. choose another or <ESC>");
                continue;
            }
            refusal = CheckFileKind(t, file, kind);
        } catch (const RunError& e) {
            Trap(t, e);
            continue;
        }
        if (refusal) {
            ShowEngMistake(t, *refusal);
            continue;
        }
        if (!LoadFile(t, file, kind)) return AfterOption::kMenu;
        SendFile(t, file, kind);
        return AfterOption::kMenu;
    }
}

}  // namespace vtr::engterm
