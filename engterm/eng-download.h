#pragma once
// A download from a file name to the unit's verdict, as a menu option runs it and as the
// command line does: the checks of the name and of the file's kind, the reading into the
// image, and the block download with its record in the register. What they show goes through
// the session's view.
#include <string>

#include "engterm/dl-blocks.h"
#include "engterm/eng-session.h"
#include "engterm/srec-kind.h"
#include "engterm/srec-load.h"
#include "program/site-settings.h"

namespace vtr::engterm {

// The file of a name as the menu takes it ("CHAN": "CHAN.SRF").
std::string SrfFile(const std::string& name);

// The checks before a file is read: the name (1-8 characters, no path; else RunError 52), that
// the file is there, and that its first data record fits the kind. A file that cannot be read
// gives its RunError.
struct FileCheck {
    enum Outcome { kPasses, kNotFound, kRefused } outcome = kPasses;
    std::string refusal;  // for kRefused: the kind's refusal
};
FileCheck CheckDownloadFile(Session& t, const std::string& name, const KindInfo& kind);
constexpr const char kNameNotFound[] = "That name was not found. choose another or <ESC>";

// The blank fill of the kind window and the reading of the file into the image. True when the
// file read to its end; a file that does not is not sent: why is told as a mistake ("Checksum
// error in line 12 - file not sent"), or by the error trap when it cannot be read.
bool LoadDownloadFile(Session& t, const std::string& file, const KindInfo& kind);
std::string LoadFailureText(const LoadResult& result);

// Sends the kind window of the image and tells the verdict (FinalCheck), with one record in
// the register: the file by its name and SHA-256, the start frame and the number of block
// frames sent. The result carries the first failure of the port the error trap showed.
DownloadResult SendDownloadFile(Session& t, const std::string& file, const KindInfo& kind);

// The port of config.vtr as start-up takes it (1 without the file or with a number outside
// 1-4), and the option text the downloads open it with ("COM2:19200,n,8,1,...").
int ReadPortNumber(Session& t);
std::string PortOptions(int port);

// The session's register book: engterm, its version, the bench and the devices of site.cfg,
// the mistakes told through the view.
void SetUpRecords(Session& t, const frame::SiteSettings& site, frame::Recorder* recorder);

}  // namespace vtr::engterm
