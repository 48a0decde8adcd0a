// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's entry and outer loop: start-up, the command-line options,
// the screen layout, and the main loop that runs the menu and carries out
// the commands Draw, Erase, Guide, HardCopy, Init and Quit.

#include <cstdint>

namespace shell {

// What the single-letter options of the command line ask for.
struct CommandLineOptions {
  bool useMouse{false};
  bool colourGiven{false};
  uint16_t colour{10};
};

// Reads -M and -Ccc from the arguments, the last argument first, so that of
// two -C options the leftmost decides. A -C whose colour characters are not
// digits is ignored.
CommandLineOptions ParseCommandLine(int argumentCount, const char* const* arguments);

// The whole program: start-up of every module, the screen, the main loop.
// Returns when the user quits; ends the program itself on a fatal error.
void RunProgram();

void RunShell();
void ReadOptions();
void ShowGuide();

}  // namespace shell
