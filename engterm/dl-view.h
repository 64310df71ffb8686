#pragma once
// What the reading of a file and its block download show as they go. The screens draw it on
// the status row and in the mistake box (ScreenView); the command line writes it on standard
// error. The reading, the checks and the download themselves are the same for both.
#include <string>

#include "engterm/srec-image.h"
#include "platform/errors.h"

namespace vtr::engterm {

struct Session;

class DownloadView {
  public:
    virtual ~DownloadView() = default;

    // The steps of the reading: the kind window being cleared, the file being read, done.
    enum class Step { kClearing, kReading, kRead };
    virtual void Reading(Step /*step*/) {}
    // Before each line of the file is examined (the spinner).
    virtual void LineRead() {}

    // The download begins: of the blocks 0..lastBlock, `toSend` go to the unit.
    virtual void Begin(int /*lastBlock*/, int /*toSend*/) {}
    // Block k at `address` comes next; `sent` false for a blank block passed over.
    virtual void Block(int /*k*/, int /*lastBlock*/, int /*address*/, BlockBytes /*data*/,
                       bool /*sent*/) {}
    // The unit accepted a block frame: `sent` block frames have gone so far.
    virtual void Accepted(int /*sent*/) {}
    // The end frame goes next (after the last block, or after the block the unit stopped at).
    virtual void Ending() {}
    // Each slice of the wait for a reply of the unit; the seconds the display held the program.
    virtual double Waiting() { return 0; }
    // Every block went and the unit accepted the end frame: the screen's prompt, which waits
    // for a key.
    virtual void SentOk(const std::string& /*prompt*/) {}

    // A mistake told to the operator (the screen's box waits for ESC).
    virtual void Mistake(const std::string& text) = 0;
    // A run-time failure, shown by the error trap as `text`.
    virtual void Trapped(const RunError& error, const std::string& text) = 0;
};

// The screens' view: the spinner, the progress bar or the diagnostic hex line on row 17, the
// mistake box.
class ScreenView : public DownloadView {
  public:
    explicit ScreenView(Session& t) : t_(t) {}
    void LineRead() override;
    void Reading(Step step) override;
    void Begin(int lastBlock, int toSend) override;
    void Block(int k, int lastBlock, int address, BlockBytes data, bool sent) override;
    double Waiting() override;
    void SentOk(const std::string& prompt) override;
    void Mistake(const std::string& text) override;
    void Trapped(const RunError& error, const std::string& text) override;

  private:
    Session& t_;
};

}  // namespace vtr::engterm
