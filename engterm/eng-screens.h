#pragma once
// The screens of the terminal: start-up with the splash, the main screen, the menu prompt and
// a download option.
#include "engterm/eng-session.h"
#include "engterm/srec-kind.h"

namespace vtr::engterm {

// Splash, port number from config.vtr, the port's settings text.
void StartUp(Session& t);
// The single-line frame from row 2 to row 18 with its tee line on row 16.
void DrawFrame(Session& t);
// Opens and closes the port once, starts the clock and draws the main screen.
void DrawMainScreen(Session& t);
// Shows the menu lines and asks for an option until one of C, T, N, H or X is pressed.
char AskOption(Session& t);

// Where a download option goes when it ends.
enum class AfterOption { kMainScreen, kMenu };
AfterOption RunDownloadOption(Session& t, const KindInfo& kind);

}  // namespace vtr::engterm
