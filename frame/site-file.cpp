/*
 * Reads the site settings, turning a failed read into an error that names the file.
 */
#include "frame/site-file.h"

#include "platform/errors.h"

namespace vtr::frame {

SiteSettings ReadSiteFile(const platform::Files& files, const EnvLookup& env) {
    std::string text;
    // A missing file is no error: empty text is parsed.
    if (files.Exists(kSiteFile)) {
        try {
            text = files.Read(kSiteFile);
        } catch (const RunError&) {
            throw std::runtime_error(std::string(kSiteFile) + ": cannot be read");
        }
    }
    return ParseSiteSettings(text, kSiteFile, env);
}

}  // namespace vtr::frame
