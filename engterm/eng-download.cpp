#include "engterm/eng-download.h"

#include "engterm/srec-lines.h"
#include "record/recorder.h"
#include "record/sha256.h"

namespace vtr::engterm {

namespace {

// The reading tells the view of each line; a byte beyond the image goes to the error trap.
class ReadingObserver : public LoadObserver {
  public:
    explicit ReadingObserver(Session& t) : t_(t) {}
    void OnLine() override { t_.view->LineRead(); }
    void OnOverflow(uint32_t address) override {
        // Trap returns for an overflow, so the loader gets control back once the mistake has been
        // shown.
        Trap(t_, RunError(kOverflow, "S-record address " + std::to_string(address)));
    }

  private:
    Session& t_;
};

// The download's record for as long as it runs: the error trap keeps its port failures.
class RecordingDownload {
  public:
    RecordingDownload(Session& t, frame::Recording& rec) : t_(t), d_{rec, "", ""} {
        t_.download = &d_;
    }
    // Runs on a throw as well, so the session is not left pointing at a destroyed d_ when Trap
    // ends the program.
    ~RecordingDownload() { t_.download = nullptr; }
    RecordingDownload(const RecordingDownload&) = delete;
    RecordingDownload& operator=(const RecordingDownload&) = delete;
    const std::string& PortError() const { return d_.portError; }

  private:
    Session& t_;
    DownloadRecording d_;
};

}  // namespace

std::string SrfFile(const std::string& name) {
    return name + ".SRF";
}

FileCheck CheckDownloadFile(Session& t, const std::string& name, const KindInfo& kind) {
    platform::CheckOperatorName(name);
    const std::string file = SrfFile(name);
    if (!t.Platform().files.Exists(file)) return {FileCheck::kNotFound, ""};
    // This reader serves the kind check alone; LoadDownloadFile opens the file again and so starts
    // from its first line.
    auto reader = t.Platform().files.Open(file);
    LineSplitter lines(*reader);
    if (std::optional<std::string> refusal = RecogniseKind(lines, kind))
        return {FileCheck::kRefused, *refusal};
    return {};
}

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

bool LoadDownloadFile(Session& t, const std::string& file, const KindInfo& kind) {
    t.view->Reading(DownloadView::Step::kClearing);
    // The image outlives each download, so without this fill the addresses a new file leaves out
    // would keep an earlier file's bytes.
    t.image->BlankFill(kind.firstBlock, kind.lastBlock);
    t.view->Reading(DownloadView::Step::kReading);
    LoadResult result;
    try {
        auto reader = t.Platform().files.Open(file);
        LineSplitter lines(*reader);
        ReadingObserver observer(t);
        result = LoadSRecords(lines, *t.image, observer);
    } catch (const RunError& e) {
        t.view->Reading(DownloadView::Step::kRead);
        Trap(t, e);
        return false;
    }
    t.view->Reading(DownloadView::Step::kRead);
    // Part of the file may already be in the image, so a false result must keep the caller from
    // sending.
    if (!result.ok()) {
        t.view->Mistake(LoadFailureText(result));
        return false;
    }
    return true;
}

DownloadResult SendDownloadFile(Session& t, const std::string& file, const KindInfo& kind) {
    frame::Recording rec(t.records, t.Platform().clock, "engterm-download", t.portOptions);
    if (rec.On()) {
        rec.record.fleetFile = file;
        try {
            rec.record.fleetSha256 = frame::Sha256Hex(t.Platform().files.Read(file));
        } catch (const RunError&) {
            // Read a moment ago: a file that cannot be read again is named without its digest.
        }
    }
    // Declared after rec because it holds a reference to it and must be destroyed first.
    RecordingDownload recording(t, rec);
    DownloadResult result =
        DownloadBlocks(t, kind.StartAddress(), kind.LastBlockNumber(), kind.sendEmpty);
    FinalCheck(t, result);
    // Taken after FinalCheck, so a port failure trapped there would count too; empty when none was
    // trapped.
    result.portError = recording.PortError();
    return result;
}

void SetUpRecords(Session& t, const frame::SiteSettings& site, frame::Recorder* recorder) {
    t.records.recorder = recorder;
    t.records.program = "engterm";
    t.records.version = kVersion;
    t.records.bench = site.bench;
    t.records.devices = site.com;
    // Looks up t.view at each call, so a view set after this point is the one used.
    t.records.showMistake = [&t](const std::string& text) { t.view->Mistake(text); };
}

}  // namespace vtr::engterm
