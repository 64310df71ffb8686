#pragma once
// Reads site.cfg of a directory (a missing file gives the defaults) with the process
// environment over it. A line that does not parse throws SiteError ("file:line: reason"), a
// file that cannot be read, or a trace file that exists and is not a regular file (a FIFO
// would hold the start-up until something reads it), std::runtime_error naming where it was
// set; programs stop before the screen starts.
#include "platform/files.h"
#include "program/site-settings.h"

namespace vtr::frame {

constexpr const char* kSiteFile = "site.cfg";

SiteSettings ReadSiteFile(const platform::Files& files, const EnvLookup& env = ProcessEnv);

}  // namespace vtr::frame
