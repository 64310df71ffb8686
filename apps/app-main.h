#pragma once
// The command line and the real machine around one program: --help, --version and --ports
// answer without touching the screen, and so do the register's options (cli/register-query.h);
// otherwise site.cfg is read, the terminal, clock, files and serial ports are set up, the program
// runs, the terminal is given back and the farewell text is printed on the ordinary terminal.
// Returns the exit status.
#include "frame/program.h"

namespace vtr::apps {

int RunMain(const frame::Profile& profile, int argc, char** argv);
// engterm: the same, and its command tail (the optional diagnostic switch /zeta) is handed to
// the program.
int RunEngtermMain(int argc, char** argv);

}  // namespace vtr::apps
