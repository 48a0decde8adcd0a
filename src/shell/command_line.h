// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The long options of the command line ("--" and a word): what the platform
// is asked to do (window or headless, keys, files written at the end) and
// what a batch picture changes. The other arguments are the program's own.

#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/batch_render.h"

namespace shell {

struct CommandLine {
  platform::Options options;
  BatchRender render;
  std::vector<std::string> arguments;  // the program's own, long options removed
};

// Reads argv. Returns -1 when the program should go on, else the exit status
// it should end with at once (after --help, --version or a bad option, whose
// message has been written: 0 or 2).
int ReadCommandLine(int argc, char** argv, CommandLine& commandLine);

}  // namespace shell
