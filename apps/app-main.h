#pragma once
// The command line and the real machine around one program: --help and --version answer
// without touching the screen; every other option is a row of the program's mode table
// (cli/cli-modes.cpp), run without the screen; otherwise site.cfg is read, the terminal, clock,
// files and serial ports are set up, the program runs, the terminal is given back and the farewell
// text is printed on the ordinary terminal. Returns the exit status.
#include "program/program.h"

namespace vtr::apps {

int RunMain(const frame::Profile& profile, int argc, char** argv);
// engterm: the same, and its command tail (the optional diagnostic switch /zeta) is handed to
// the program.
int RunEngtermMain(int argc, char** argv);

}  // namespace vtr::apps
