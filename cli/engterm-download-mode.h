#pragma once
// `engterm --download C|T|N|H NAME [--zeta]`: a file downloaded into the unit without the
// screens, by the same checks, reading and block download as the menu's options, recorded in
// the register as they record it. Progress on standard error (a bar redrawn in place on a
// terminal, else a line at each tenth; with --zeta each block's hex line instead), the result
// line on standard output.
#include <string>

#include "cli/cli-run.h"

namespace vtr::cli {

int RunEngtermDownload(CliContext& context);

// The progress of a download: "12/36 blocks  33%  0:04 elapsed  0:08 left" (the time left
// reckoned from the pace so far; "-:--" before the first block).
std::string DownloadProgressText(int sent, int total, double elapsedSeconds);
// The same behind a bar of 20 cells: "[#######.............] 12/36 blocks ...".
std::string DownloadProgressBar(int sent, int total, double elapsedSeconds);

}  // namespace vtr::cli
