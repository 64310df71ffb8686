#pragma once
// engterm from its first clear screen to its end: start-up and splash, the main screen and its
// menu, the four download options, the exit, and the error trap around them.
#include <string>
#include <string_view>

#include "program/site-settings.h"
#include "record/recorder.h"
#include "screen/kit.h"

namespace vtr::engterm {

// How a session ended.
enum class SessionEnd { kExit, kCableNotConnected };

// `commandTail` is the command line after the program name; the text to print on the plain
// terminal once the screen is given back ("End of Program") is left in `farewell`. The
// downloads are recorded through `recorder` (none: nothing is recorded).
SessionEnd RunEngterm(frame::Kit& kit, std::string_view commandTail, std::string& farewell,
                      const frame::SiteSettings& site = {}, frame::Recorder* recorder = nullptr);

}  // namespace vtr::engterm
