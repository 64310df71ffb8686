/*
 * Reads the text of the site file, has ParseSiteSettings turn it and the environment into
 * settings, and then checks what the trace path points at. The check has to follow the parsing,
 * because the environment may have replaced the trace that the file names.
 */
#include "program/site-file.h"

#include "platform/errors.h"
#include "platform/path-kind.h"

namespace vtr::frame {

SiteSettings ReadSiteFile(const platform::Files& files, const EnvLookup& env) {
    std::string text;
    if (files.Exists(kSiteFile)) {
        try {
            text = files.Read(kSiteFile);
        } catch (const RunError&) {
            throw std::runtime_error(std::string(kSiteFile) + ": cannot be read");
        }
    }
    SiteSettings site = ParseSiteSettings(text, kSiteFile, env);
    if (!site.trace.empty()) {
        // A relative trace file is opened from the working directory, as Files' own are.
        std::string path =
            platform::IsAbsolutePath(site.trace) ? site.trace : files.PathOf(site.trace);
        platform::PathKind kind = platform::KindOfPath(path);
        // A missing path passes, so the trace may name a file that does not exist yet.
        if (kind != platform::PathKind::kMissing && kind != platform::PathKind::kRegular)
            throw std::runtime_error(site.traceOrigin + ": trace: " + site.trace + " is " +
                                     platform::PathKindName(kind) + ", not a regular file");
    }
    return site;
}

}  // namespace vtr::frame
